#pragma once
// Checks a window's controls against a table typed from the window's description: each
// page of its page panel made current in turn and the window grabbed to a PNG in the
// build's test output folder; every control found by name and index, at its rectangle in
// window pixels, with its text, text size, weight and alignment, visible only with its
// page, and the grab not flat inside each visible control that shows a text.
#include "controls/ControlRegistry.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <span>

class QTabWidget;
class QWidget;

namespace WindowLayoutCheck {

constexpr int kAllPages = -1;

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
};

// `pages` is the window's page panel, null for a window without one. The PNGs are named
// after `windowName` and the page.
void Check(QWidget& window, const ControlRegistry& controls, QTabWidget* pages,
           std::span<const ExpectedControl> expected, const QString& windowName);

} // namespace WindowLayoutCheck
