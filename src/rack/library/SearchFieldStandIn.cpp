/*
 * Builds a plain dark box by editing a copy of the widget's palette, then filling the background
 * with it.
 */
#include "rack/library/SearchFieldStandIn.h"

#include <QPalette>

SearchFieldStandIn::SearchFieldStandIn(QWidget* parent) : QWidget(parent) {
    const QColor base(0x22, 0x22, 0x22);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, base);
    colours.setColor(QPalette::Window, base);
    setPalette(colours);
    setAutoFillBackground(true);
}
