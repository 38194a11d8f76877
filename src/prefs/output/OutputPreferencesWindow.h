#pragma once
// The output preferences window: one tab page per output mode with its devices and
// channels. Built hidden with every control of its layout table; each device choice
// refills the channel popups it feeds with the saved channels of the output settings.
#include "controls/ControlRegistry.h"

#include <QDialog>

#include <array>
#include <vector>

class OutputChannelsPopupMenu;
class ReturnSelectedRowTagPopupMenu;
class QTabWidget;

class OutputPreferencesWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 840;  // pixels
    static constexpr int kHeight = 490; // pixels

    explicit OutputPreferencesWindow(QWidget* parent = nullptr);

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

private:
    struct ChannelRefill {
        OutputChannelsPopupMenu& popup;
        int savedChannel; // counted from 0 on the device
    };

    void CreateControls();
    void ConnectDeviceHandlers();
    void ShowControlsOfPage(int page);
    // Refills each channel popup, in order, with the channels of the device selected in
    // `device`, selecting its saved channel; without a selected device they stay empty.
    static void RefillChannels(const ReturnSelectedRowTagPopupMenu& device,
                               std::initializer_list<ChannelRefill> refills);
    OutputChannelsPopupMenu& ChannelPopup(const char* name, int index = ControlRegistry::kNoIndex) const;

    ControlRegistry controls_;
    QTabWidget* tabPanel_ = nullptr;
    std::array<std::vector<QWidget*>, 4> pageControls_;
};
