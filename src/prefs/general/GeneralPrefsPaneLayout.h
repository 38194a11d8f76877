#pragma once
// The controls of the general preferences panes, one table per pane, as the panes build them:
// name, kind, bounds in pane pixels (left, top, width, height), text and popup rows. Rows are
// in creation order: a group box comes before the controls drawn over it. Every text is at
// 12 pixels.
#include "controls/ControlRegistry.h"

#include <QRect>
#include <QStringList>

#include <span>

namespace GeneralPrefsPaneLayout {

enum class Kind { GroupBox, StaticText, PopupMenu, Separator, CheckBox };

struct Control {
    const char* name;
    Kind kind;
    QRect bounds;
    QString (*text)() = nullptr;     // caption or text; null for popups and separators
    QStringList (*rows)() = nullptr; // a popup's rows as built; null: filled by its pane
    int selectedRow = -1;            // a popup's row selected as built
};

constexpr int kTextSize = 12; // pixels

std::span<const Control> DisplayPane();
std::span<const Control> PitchLockPane();
std::span<const Control> EQPane();

// Makes the rows' controls on `pane` and registers them in `controls` by name.
void Build(QWidget& pane, ControlRegistry& controls, std::span<const Control> rows);

} // namespace GeneralPrefsPaneLayout
