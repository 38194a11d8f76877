#pragma once
// Every control of the output preferences window, as the window builds it: name and index
// (kNoIndex outside a control array), kind, page (kNoPage below the pages), bounds in
// window pixels (left, top, width, height) and its text. Rows are in creation order: a
// group box comes before the controls that lie inside it.
#include <QRect>
#include <QString>

#include <span>

namespace OutputPreferencesLayout {

enum class Kind {
    StaticText,
    OneLineText,
    Bullet,
    GroupBox,
    DevicePopup,
    MonoChannelPopup,
    PairChannelPopup,
    PushButton
};

constexpr int kNoPage = -1;

struct Control {
    const char* name;
    int index;
    Kind kind;
    int page;
    QRect bounds;
    // The text or caption; null for a popup, and for a bullet, which shows "•".
    QString (*text)();
};

std::span<const Control> Controls();

// Where the tab panel lies, in window pixels.
constexpr QRect kTabPanelBounds(20, 14, 800, 420);
constexpr int kPageCount = 4;

} // namespace OutputPreferencesLayout
