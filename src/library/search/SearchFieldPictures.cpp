/*
 * Paints the search box's pieces and its clear button with QPainter. The three box pieces are cut
 * from one narrow box, and both button states come from one routine that varies only the disc
 * colour and trims its drawing to the mask. Each picture is a function's static, built at the
 * first call rather than at program start, since Qt allows pixmaps only once the GUI application
 * exists.
 */
#include "library/search/SearchFieldPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace SearchFieldPictures {

namespace {

constexpr int kBoxHeight = 27;
constexpr int kCapWidth = 13; // the box's rounded ends: half its height
constexpr int kButtonSize = 13;
const QColor kFrame(0x6E, 0x6E, 0x6E);
const QColor kInside(Qt::white);

// The whole box, `width` wide; the three pieces are cut from it.
QPixmap Box(int width) {
    QPixmap box(width, kBoxHeight);
    box.fill(Qt::transparent);
    QPainter painter(&box);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kFrame, 1.0));
    painter.setBrush(kInside);
    // The half-pixel inset centres the 1-pixel pen on whole pixels, so the straight sides stay
    // sharp. At the width of 39 used here the left curve ends at x = 12.5 and the right one starts
    // at 26.5, so the middle piece, columns 13 to 25, holds straight edges only.
    painter.drawRoundedRect(QRectF(0.5, 1.5, width - 1.0, kBoxHeight - 3.0), 12.0, 12.0);
    return box;
}

QPixmap Button(const QColor& disc) {
    QPixmap button(kButtonSize, kButtonSize);
    button.fill(Qt::transparent);
    QPainter painter(&button);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(disc);
    painter.drawEllipse(QRectF(0, 0, kButtonSize, kButtonSize));
    painter.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(4.0, 4.0), QPointF(9.0, 9.0));
    painter.drawLine(QPointF(9.0, 4.0), QPointF(4.0, 9.0));
    // Only the button's shape shows: its mask's black.
    const QImage mask = ClearMask().toImage();
    QImage shape(mask.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            shape.setPixel(x, y, (mask.pixel(x, y) & 0xFFFFFF) == 0 ? 0xFF000000 : 0);
    // DestinationIn keeps what is already painted only where the shape is opaque, so it has to
    // follow the disc and the cross; it cuts off the soft rim lying on grey or white mask pixels.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawImage(0, 0, shape);
    return button;
}

} // namespace

const QPixmap& LeftSearchCap() {
    static const QPixmap picture = Box(3 * kCapWidth).copy(0, 0, kCapWidth, kBoxHeight);
    return picture;
}

const QPixmap& MiddleSearch() {
    static const QPixmap picture = Box(3 * kCapWidth).copy(kCapWidth, 0, kCapWidth, kBoxHeight);
    return picture;
}

const QPixmap& RightSearchCap() {
    static const QPixmap picture = Box(3 * kCapWidth).copy(2 * kCapWidth, 0, kCapWidth, kBoxHeight);
    return picture;
}

const QPixmap& Clear() {
    static const QPixmap picture = Button(QColor(0x9A, 0x9A, 0x9A));
    return picture;
}

const QPixmap& ClearPressed() {
    static const QPixmap picture = Button(QColor(0x5C, 0x5C, 0x5C));
    return picture;
}

const QPixmap& ClearMask() {
    static const QPixmap picture = [] {
        // Hard edged, so that a pixel is either on the button or not; grey only where the
        // button's edge meets the box, which counts as off the button.
        QImage mask(kButtonSize, kButtonSize, QImage::Format_RGB32);
        mask.fill(Qt::white);
        // For 13 pixels the centre is 6.0: (1, 4) lies 5.39 away and turns black, (1, 3) lies 5.83
        // away and turns grey, and the corner at 8.49 stays white.
        const double centre = (kButtonSize - 1) / 2.0;
        for (int y = 0; y < kButtonSize; ++y)
            for (int x = 0; x < kButtonSize; ++x) {
                const double distance = std::hypot(x - centre, y - centre);
                if (distance <= centre - 0.5)
                    mask.setPixel(x, y, qRgb(0, 0, 0));
                else if (distance <= centre + 0.5)
                    mask.setPixel(x, y, qRgb(128, 128, 128));
            }
        return QPixmap::fromImage(mask);
    }();
    return picture;
}

} // namespace SearchFieldPictures
