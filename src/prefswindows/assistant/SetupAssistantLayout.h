#pragma once
// Every control of the setup assistant, as the window builds it: name and index (kNoIndex
// outside a control array), kind, page (kNoPage for the frame around the pages), bounds in
// window pixels (left, top, width, height), its text, its text style and its state when
// built. Rows are in creation order, the frame first, then page by page.
#include <QRect>
#include <QString>

#include <span>

namespace SetupAssistantLayout {

enum class Kind {
    StaticText,
    RadioButton,
    CheckBox,
    RowTagPopup,      // a popup whose rows carry tags
    DevicePopup,      // the listed output devices
    PairChannelPopup, // the stereo pairs of one device
    ListBox,
    PushButton
};

// Text sizes are pixels (the layout's points at 72 dots an inch).
enum class Style {
    Title,           // 14, bold, one line
    Body,            // 13, wraps
    Note,            // 11, wraps
    Label,           // 13, one line
    ProgressCurrent, // a label in bold: the progress step shown at first
    SmallOneLine,    // 11, one line
    Advice,          // 16, bold, wraps, centred
    Button,          // 13
    Popup,           // 12
    Default          // the platform's font and control size
};

// A control's state when built; none of these means enabled, shown and not ticked.
enum State : unsigned { kDisabled = 1u << 0, kChecked = 1u << 1, kHidden = 1u << 2 };

constexpr int kNoPage = -1;

struct Control {
    const char* name;
    int index;
    Kind kind;
    int page;
    QRect bounds;
    QString (*text)(); // null: no text of its own when built
    Style style;
    unsigned state;
};

std::span<const Control> Controls();

constexpr QRect kPagePanelBounds(166, 10, 430, 351);
constexpr int kPageCount = 13;

// The two columns of the device list, pixels.
constexpr int kDeviceNameColumnWidth = 300;
constexpr int kChannelsColumnWidth = 94;

} // namespace SetupAssistantLayout
