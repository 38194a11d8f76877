#pragma once
// The channel popups of one output device: one row per mono channel or per stereo pair,
// tagged with the device channel counted from 0 (for a pair, its first channel).
#include "controls/popup/ReturnSelectedRowTagPopupMenu.h"

class OutputChannelsPopupMenu : public ReturnSelectedRowTagPopupMenu {
    Q_OBJECT
public:
    using ReturnSelectedRowTagPopupMenu::ReturnSelectedRowTagPopupMenu;

    // Refills the menu with the channels of the listed device with exactly this unique ID;
    // empty when no device has it. Selects nothing.
    void AddChannelsToPopupMenu(const QString& uniqueID);
    // Selects the row of this stored channel (counted from 0), or the first row when the
    // menu has none for it; then enables the menu unless it holds exactly one row. An empty
    // menu stays without a selection, enabled.
    void SetChannelIndex(int channel);

protected:
    virtual void AddRowsForChannels(int channelCount) = 0;
    // The row of a stored channel; may lie outside the rows.
    virtual int RowOfChannel(int channel) const = 0;
};

class OutputSingleMonoChannelPopupMenu : public OutputChannelsPopupMenu {
    Q_OBJECT
public:
    using OutputChannelsPopupMenu::OutputChannelsPopupMenu;

protected:
    void AddRowsForChannels(int channelCount) override;
    int RowOfChannel(int channel) const override { return channel; }
};

class OutputStereoPairChannelsPopupMenu : public OutputChannelsPopupMenu {
    Q_OBJECT
public:
    using OutputChannelsPopupMenu::OutputChannelsPopupMenu;

protected:
    void AddRowsForChannels(int channelCount) override;
    // An odd channel finds the pair that holds it.
    int RowOfChannel(int channel) const override { return channel / 2; }
};
