#pragma once
// Which popup of the output preferences window edits which output setting, in the order
// the window checks and stores them: per page, its devices before the channels they feed.
#include <QString>
#include <vector>

namespace OutputSettingControls {

struct Row {
    const char* popup; // the control's name
    int index;         // its control-array index, or ControlRegistry::kNoIndex
    int page;          // the tab page it sits on: the output mode - 1
    // A device popup's setting (a unique ID), with its name for trace lines; null for a
    // channel popup.
    QString* device;
    QString deviceSettingName;
    // A channel popup's setting (counted from 0 on the device), which is compared; null for
    // a device popup. `alsoChannel`, when set, is stored too: in mode 2 each popup serves
    // two decks.
    int* channel;
    int* alsoChannel;
};

const std::vector<Row>& Rows();

} // namespace OutputSettingControls
