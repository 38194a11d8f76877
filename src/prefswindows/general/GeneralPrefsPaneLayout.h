#pragma once
// The controls of the general preferences panes, one table per pane, as the panes build them:
// name, kind, bounds in pane pixels (left, top, width, height), text and popup rows, and the
// index of a control array's member. Rows are in creation order: a group box comes before the
// controls drawn over it. Texts are at 12 pixels unless a row says otherwise.
#include "controls/ControlRegistry.h"

#include <QRect>
#include <QStringList>

#include <span>

namespace GeneralPrefsPaneLayout {

// A separator is a vertical line when it is higher than wide, else a horizontal one. A
// centred text is a static text centred on its line; a line text is a static text on one
// line; a path text is a static text that may also wrap after any "/"; an edit field takes up
// to three digits.
enum class Kind {
    GroupBox,
    StaticText,
    LineText,
    CentredText,
    PathText,
    PopupMenu,
    RowTagPopupMenu,
    Separator,
    CheckBox,
    PushButton,
    Slider,
    EditField
};

struct Control {
    const char* name;
    Kind kind;
    QRect bounds;
    QString (*text)() = nullptr;     // caption or text; null for popups and separators
    QStringList (*rows)() = nullptr; // a popup's rows as built; null: filled by its pane
    int selectedRow = -1;            // a popup's row selected as built
    int index = ControlRegistry::kNoIndex;
    int textSize = 12; // pixels
};

// A fixed text of the layout, not localised: a slider's scale label.
template <int Value>
QString Number() {
    return QString::number(Value);
}
template <int Value>
QString Percent() {
    return QString::number(Value) + QLatin1Char('%');
}

std::span<const Control> DisplayPane();
std::span<const Control> iTunesPane();
std::span<const Control> iPodsPane();
std::span<const Control> AutoGainPane();
std::span<const Control> StartPointPane();
std::span<const Control> BPMPane();
std::span<const Control> PitchLockPane();
std::span<const Control> EQPane();
// The controllers pane's controls around its grid.
std::span<const Control> ControllersPane();

// Makes the rows' controls on `pane` and registers them in `controls` by name.
void Build(QWidget& pane, ControlRegistry& controls, std::span<const Control> rows);

} // namespace GeneralPrefsPaneLayout
