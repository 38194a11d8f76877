#pragma once
// Checks a window's controls against a table typed from the window's description: each
// page of its page panel (tabbed or not) made current in turn and the window grabbed to a
// PNG in the build's test output folder; every control found by name and index, at its
// rectangle in window pixels, with its text, text size, weight, alignment and wrapping,
// its state when built (enabled, ticked, hidden), visible only with its page, and the
// grab not flat inside each visible control that shows a text.
#include "controls/ControlRegistry.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>

class QStackedWidget;
class QTabWidget;
class QWidget;

namespace WindowLayoutCheck {

constexpr int kAllPages = -1;
// The pixel size of a control left at the platform's font and control size.
constexpr int kDefaultSize = 0;

struct ExpectedControl {
    QString name;
    int index;
    int page; // kAllPages: outside the pages
    QRect bounds;
    QString text;
    int pixelSize = 12;
    bool bold = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop; // static texts only
    // For a text outside the pages that names the page shown: its text on each page, in
    // place of `text`.
    QStringList textOnPage = {};
    std::optional<bool> wraps = std::nullopt; // static texts; unset: not checked
    // Unset: not checked.
    std::optional<bool> enabled = std::nullopt;
    std::optional<bool> checked = std::nullopt; // radio buttons and check boxes
    bool hidden = false;                        // hidden even while its page is shown
};

// `pages` is the window's page panel, null for a window without one. The PNGs are named
// after `windowName` and the page.
void Check(QWidget& window, const ControlRegistry& controls, QTabWidget* pages,
           std::span<const ExpectedControl> expected, const QString& windowName);
void Check(QWidget& window, const ControlRegistry& controls, QStackedWidget& pages,
           std::span<const ExpectedControl> expected, const QString& windowName);

} // namespace WindowLayoutCheck
