/*
 * Gives the placeholder grid and search box a shared dark palette, so that they blend into the
 * rack while showing no content.
 */
#include "rack/library/LibraryBrowserStandIns.h"

#include <QHeaderView>
#include <QPalette>

namespace {

void DarkColours(QWidget& view, const QColor& base) {
    QPalette palette = view.palette();
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::Window, base);
    palette.setColor(QPalette::AlternateBase, QColor(0x14, 0x14, 0x14));
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::Highlight, QColor(0x3D, 0x80, 0xDF));
    view.setPalette(palette);
    // A plain QWidget doesn't paint its palette background unless this is set.
    view.setAutoFillBackground(true);
}

} // namespace

LibraryDataGridStandIn::LibraryDataGridStandIn(QWidget* parent) : QTableView(parent) {
    DarkColours(*this, Qt::black);
    setFrameShape(QFrame::NoFrame);
    // Both bars stay off for good, because the grid's scroll bar calls have empty bodies.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A click gives the grid focus, but tabbing skips it.
    setFocusPolicy(Qt::ClickFocus);
}

SearchFieldStandIn::SearchFieldStandIn(QWidget* parent) : QWidget(parent) {
    DarkColours(*this, QColor(0x22, 0x22, 0x22));
}
