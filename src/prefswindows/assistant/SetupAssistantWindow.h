#pragma once
// The setup assistant shown at the first start: thirteen pages on one page panel beside
// eight progress steps. Built with every control of its layout table; opening lists the
// output devices, prepares the device and channel choices of the output setup pages and
// fills the precise-BPM field popups. The choices are radio buttons and check boxes drawn
// as their mark alone: the texts beside them are labels that a press selects or toggles
// them by. Neither Return nor Escape presses a button or ends the assistant.
//
// Continue and Go Back walk the pages by the answers and the device situation. Only Done
// on the last page completes the assistant: it stores the answers and writes the
// preferences file. The Quit command, and a close request, which acts as it, end it
// without; so does every other end of its modal run (a quit signal, the program ending).
#include "controls/ControlRegistry.h"
#include "core/MenuItemEnabler.h"
#include "prefswindows/assistant/MachineFacts.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

class QButtonGroup;
class QStackedWidget;
class QTreeWidget;
class ReturnSelectedRowTagPopupMenu;
class OutputStereoPairChannelsPopupMenu;
namespace SetupAssistantLayout {
struct Control;
}

class SetupAssistantWindow : public QDialog, public MenuItemEnabler {
    Q_OBJECT
public:
    static constexpr int kWidth = 616;  // pixels
    static constexpr int kHeight = 408; // pixels

    // Builds the controls, then opens: the device search runs here (its error box
    // included when it finds nothing).
    explicit SetupAssistantWindow(const MachineFacts& machine = MachineFacts::ThisMachine(),
                                  QWidget* parent = nullptr);

    // The window's controls by name and index.
    const ControlRegistry& Controls() const { return controls_; }
    QStackedWidget& AssistantPagePanel() const { return *pagePanel_; }

    // The progress step shown as current (0-7), and the furthest step ever current.
    int CurrentProgressIndex() const { return StoredCurrentProgressIndex; }
    // Makes step n (0-7) current: its text bold and enabled for good, the dots and the
    // step picture repainted.
    void SetCurrentProgressIndex(int n);
    int StoredCurrentProgressIndex = 0;
    int FurthestProgressIndex = 0;

    // Set by the Quit command (and a close request); start-up then ends.
    bool UserQuitDuringAssistant = false;
    // The pitch-lock advice made when the user last left an output setup page.
    bool AdviseUsingPitchLock = false;
    // True once Done stored the answers and ended the window.
    bool CompletedByDone() const { return completedByDone_; }

    void ContinueButton_Action();
    void GoBackButton_Action();
    void SetGoBackButtonState();
    void SetContinueButtonState();
    void Event_EnableMenuItems(Menu& menu) override;
    // Marks the quit and leaves the command to its ordinary course: false.
    bool _FileQuit_Action();

    // Entering the conclusion: decides the output mode with its devices and channels, sets
    // the output, pitch-lock and value-saving settings in memory and writes both summaries.
    void WriteConclusionTextAndSetPreferences();
    // Done: stores the settings of the conclusion and writes the preferences file (a
    // failure goes to the console).
    void WriteAssistantPrefsToPrefsFile();
    // Asks the machine again on each call; the outcome is traced.
    bool RecommendPitchLockOnForCurrentArchitecture() const;
    // No Linux program runs translated from another processor.
    static bool IsRosetta() { return false; }

    // Lists the output devices anew, refills every device popup and preselects the
    // devices and stereo pairs of the output setup pages (none with one stereo device).
    void RefreshOutputDevices();
    // True when exactly one device counts and it has fewer than four output channels.
    // The silent device counts only when it is the only device listed.
    bool OnlyOneStereoDeviceAvailable() const;

    void OutputDevicesListBox_Open();
    // The list only shows the devices: every key press and click is consumed.
    bool OutputDevicesListBox_KeyDown(const QString& key);
    bool OutputDevicesListBox_MouseDown(int x, int y);
    void RescanPushButton_Action();
    void Mode3MasterOutputDevicePopupMenu_Change();
    void Mode3CueOutputDevicePopupMenu_Change();
    // Serves every deck's device popup; the sender's index is the deck.
    void Mode4CDPlayerOutputDevicePopupMenu_Change(const ReturnSelectedRowTagPopupMenu& sender);

    // A press on the text beside a choice: selects its radio button or toggles its check
    // box, and is not consumed. `label` is the pressed text; x and y are ignored.
    bool LabelStaticText_MouseDown(const QObject& label, int x, int y);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Runs once, at the end of construction.
    void Event_Open();
    void AddMenuHandlers();
    void ConnectButtons();
    // The output setup page that the device situation and the mixer answer lead to.
    int OutputSetupPage() const;
    // Sets a static text's text, narrowed where it would not fit.
    void SetFittedText(const char* name, const QString& text);
    // The Value of element 0 of a radio pair: the first choice.
    bool FirstChoice(const char* radioPair) const;
    // A value's check box of one source: "iTunesIntegration" + "AutoGain" + "CheckBox".
    bool ValueTicked(const QString& source, const char* value) const;
    // The two halves of the conclusion: each sets its settings in memory and gives the
    // lines of its summary.
    QStringList SetOutputPreferences();
    QStringList SetGeneralPreferences();
    // The value list of one source's ticked boxes ("iTunesIntegration" or "iPodIntegration").
    QString ValueList(const QString& source) const;
    void CreateControls();
    QWidget* NewControl(const SetupAssistantLayout::Control& control);
    void ConnectDeviceHandlers();
    void BindLabels();
    void Event_Paint(QPainter& g) const;
    // Positions in the device list of the devices that count as choices: all but the
    // silent device, which counts only when it is listed alone.
    static std::vector<int> CountedDevices();
    void Preselect(const std::vector<int>& counted);
    void SelectDevice(const char* name, int index, int row);
    void SelectPair(const char* name, int index, int row);
    // Refills the channel popup beside a device popup for its newly chosen device and
    // selects the first pair; without a chosen device it stays empty.
    static void DeviceChanged(const ReturnSelectedRowTagPopupMenu& device,
                              OutputStereoPairChannelsPopupMenu& channels);
    OutputStereoPairChannelsPopupMenu& ChannelPopup(const char* name,
                                                    int index = ControlRegistry::kNoIndex) const;
    QTreeWidget& DeviceList() const;

    const MachineFacts& machine_;
    bool completedByDone_ = false;
    ControlRegistry controls_;
    QStackedWidget* pagePanel_ = nullptr;
    // The radio arrays by name, each one group.
    std::map<QString, QButtonGroup*> radioGroups_;
    // How the device list aligns its channel counts; its Open centres them.
    Qt::Alignment channelsAlignment_ = Qt::AlignLeft;
    // Label text -> its row of the label table.
    std::map<const QObject*, int> labels_;
};
