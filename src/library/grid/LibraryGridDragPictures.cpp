/*
 * Draws the drag pictures with QPainter from plain shapes, with no image files. SeveralRows paints
 * the sheet icon, lays the badge over it and converts the result to a pixmap, while RowOutline
 * stands alone.
 */
#include "library/grid/LibraryGridDragPictures.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <cmath>

namespace LibraryGridDragPictures {

namespace {

// The widest badge, 41 x 26 at kBadgeAt (20, 10), ends exactly at 61 and 36. A larger badge or a
// shifted position would be cut off unless this size grows too.
constexpr QSize kIconSize(61, 36);
constexpr int kBadgeHeight = 26;
constexpr int kBadgeBaseline = 17;
constexpr int kBadgeTextPixels = 10;

int BadgeWidth(int count) {
    if (count < 100)
        return 26;
    if (count < 1000)
        return 36;
    return 41;
}

// The multiple-track icon: three stacked sheets, opaque only where they are.
QImage MultipleTrackIcon() {
    QImage icon(kIconSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before painting.
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn from back to front: sheet 2 at (10.5, 2.5) first, sheet 0 at (2.5, 8.5) last and on
    // top. The half pixels keep the one-pixel outlines sharp under antialiasing.
    for (int sheet = 2; sheet >= 0; --sheet) {
        const QRectF page(2.5 + 4 * sheet, 8.5 - 3 * sheet, 30, 24);
        painter.setPen(QPen(QColor(0x50, 0x50, 0x50), 1.0));
        painter.setBrush(QColor(0xF2, 0xF2, 0xF2));
        painter.drawRoundedRect(page, 2, 2);
    }
    painter.setPen(QPen(QColor(0xA0, 0xA0, 0xA0), 1.0));
    for (int line = 0; line < 4; ++line)
        painter.drawLine(QPointF(6, 16.5 + 4 * line), QPointF(28, 16.5 + 4 * line));
    return icon;
}

} // namespace

QImage Badge(int count) {
    const int width = BadgeWidth(count);
    QImage badge(width, kBadgeHeight, QImage::Format_ARGB32_Premultiplied);
    badge.fill(Qt::transparent);
    QPainter painter(&badge);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 2.0));
    painter.setBrush(QColor(0xD4, 0x2A, 0x1E));
    // The inset of 1 leaves room for half of the 2-pixel pen. Radius 12 on a height of 24 gives
    // round ends, and a full circle at width 26.
    painter.drawRoundedRect(QRectF(1, 1, width - 2, kBadgeHeight - 2), 12, 12);
    QFont font = QApplication::font();
    font.setPixelSize(kBadgeTextPixels);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    const QString text = QString::number(count);
    // Halves round away from zero: the 41-pixel badge's middle is at 21.
    const long left =
        std::lround(width / 2.0) - std::lround(QFontMetrics(font).horizontalAdvance(text) / 2.0);
    // The y value is the text's baseline, not its top.
    painter.drawText(QPoint(int(left), kBadgeBaseline), text);
    return badge;
}

QPixmap SeveralRows(int count) {
    QImage picture = MultipleTrackIcon();
    QPainter painter(&picture);
    painter.drawImage(kBadgeAt, Badge(count));
    painter.end();
    return QPixmap::fromImage(picture);
}

QPixmap RowOutline(QSize size) {
    // An empty size would give a null pixmap, which cannot be painted on.
    QPixmap outline(size.expandedTo(QSize(1, 1)));
    outline.fill(Qt::transparent);
    QPainter painter(&outline);
    painter.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 1.0));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel past the rectangle's size, so 199 x 19 fills a 200 x
    // 20 pixmap.
    painter.drawRect(QRect(QPoint(0, 0), outline.size() - QSize(1, 1)));
    return outline;
}

} // namespace LibraryGridDragPictures
