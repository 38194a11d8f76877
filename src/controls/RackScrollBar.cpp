#include "controls/RackScrollBar.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

namespace {
constexpr int kThumbInset = 2; // pixels of track left and right of the thumb
} // namespace

RackScrollBar::RackScrollBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {}

void RackScrollBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_ScrollBarAddLine | QStyle::SC_ScrollBarSubLine;
    style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
    const QRect track =
        style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, this);
    painter.fillRect(track, kTrack);
    // Nothing to scroll: no thumb, as the rack's devices all show.
    if (maximum() <= minimum())
        return;
    const QRect thumb =
        style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    painter.fillRect(thumb.adjusted(kThumbInset, 0, -kThumbInset, 0), kThumb);
}
