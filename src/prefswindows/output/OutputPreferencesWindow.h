#pragma once
// The output preferences window: one tab page per output mode with its devices and
// channels. Built hidden with every control of its layout table and loaded from the
// output settings; each device choice refills the channel popups it feeds with the saved
// channels. OK checks the page shown, stores the window in the output settings and, when
// the mode or a device or channel of the chosen mode changed, empties the decks, rebuilds
// the audio environment and shows or hides the on-screen mixer and crossfader.
//
// Without its Cancel button (the instance start-up opens for a missing device) only a valid
// choice ends it: Escape does nothing and a close request quits the program. Otherwise a
// close request acts as Cancel.
#include "controls/ControlRegistry.h"

#include <QDialog>

#include <array>
#include <functional>
#include <vector>

class AudioEnvironment;
class OutputChannelsPopupMenu;
class OutputDevicesPopupMenu;
class RackFollowUps;
class ReturnSelectedRowTagPopupMenu;
class QTabWidget;

class OutputPreferencesWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 840;  // pixels
    static constexpr int kHeight = 490; // pixels

    // `environment` is asked whether decks hold tracks and rebuilt after a change of mode,
    // device or channel; `rack` does the follow-ups. Both must outlive the window.
    OutputPreferencesWindow(AudioEnvironment& environment, RackFollowUps& rack, QWidget* parent = nullptr);

    // The window's controls by name and index.
    const ControlRegistry& Controls() const { return controls_; }
    QTabWidget& PrefsTabPanel() const { return *tabPanel_; }

    void PrefsTabPanel_Open();
    void PrefsTabPanel_Change();
    void Mode1StereoOutputDevicePopupMenu_Change();
    void Mode2StereoOutputDevicePopupMenu_Change();
    void Mode3MasterOutputDevicePopupMenu_Change();
    void Mode3CueOutputDevicePopupMenu_Change();
    // Serves every deck's device popup; the sender's index is the deck.
    void Mode4CDPlayerOutputDevicePopupMenu_Change(const ReturnSelectedRowTagPopupMenu& sender);

    void CancelButton_Action();
    void OKButton_Action();
    void Event_Open();
    // True when the window may be stored; false after telling the user which device is
    // missing. Sets `requiresEmptyingCDPlayers` (never clears it) when the mode, or a
    // device or channel of the page shown, differs from the settings.
    bool TestSetOutputPreferences(bool& requiresEmptyingCDPlayers);
    void GetOutputPreferences();
    void SetOutputPreferences();
    // Shows the output settings: the mode's page, the devices, their channels.
    void LoadOutputPrefsIntoWindow();
    void SetCancelButtonVisible(bool visible);

    // Whether the environment mixed on screen when the window was last loaded.
    bool PreviouslyUsingInternalMixerAndCrossfader = false;

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct ChannelRefill {
        OutputChannelsPopupMenu& popup;
        int savedChannel; // counted from 0 on the device
    };

    void CreateControls();
    void ConnectDeviceHandlers();
    void ConnectButtons();
    bool CancelButtonHidden() const;
    bool ADeckHoldsATrack() const;
    bool UserAgreesToEmptyTheDecks() const;
    void ShowOrHideMixerAndCrossfader();
    // Runs the change handler of that device popup.
    void DeviceChanged(const OutputDevicesPopupMenu& popup);
    void ShowControlsOfPage(int page);
    // Refills each channel popup, in order, with the channels of the device selected in
    // `device`, selecting its saved channel; without a selected device they stay empty.
    static void RefillChannels(const ReturnSelectedRowTagPopupMenu& device,
                               std::initializer_list<ChannelRefill> refills);
    OutputChannelsPopupMenu& ChannelPopup(const char* name, int index = ControlRegistry::kNoIndex) const;

    AudioEnvironment& environment_;
    RackFollowUps& rack_;
    ControlRegistry controls_;
    QTabWidget* tabPanel_ = nullptr;
    std::array<std::vector<QWidget*>, 4> pageControls_;
    // Each device popup's change handler, run again by every load.
    std::vector<std::pair<const OutputDevicesPopupMenu*, std::function<void()>>> deviceHandlers_;
};
