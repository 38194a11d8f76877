/*
 * Paints small vector pictures into transparent images and hands out shared references to them. A
 * type number or device kind picks the picture; drawing goes through one helper that prepares the
 * image and painter and runs a lambda, and a few shared shapes are reused inside those lambdas.
 * The finished images sit in function-local statics, so the first request draws them and later
 * ones only look them up. The shared shapes leave their pen and brush set on the painter, which
 * some of the callers rely on.
 */
#include "library/tree/SourcesTreeIcons.h"

#include <QPainter>
#include <QPainterPath>

#include <array>
#include <functional>

namespace {

constexpr int kIconSize = 16;
constexpr int kPlaylistTypes = 12;
constexpr int kPartyShuffleSource = 8;

// An image, not a pixmap: the pictures may outlive the application object at exit.
QImage Drawn(const std::function<void(QPainter&)>& draw) {
    QImage image(kIconSize, kIconSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it must be cleared before anything is blended onto it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return image;
}

void Note(QPainter& p, const QColor& colour) {
    p.setPen(QPen(colour, 1.6));
    p.drawLine(QPointF(6.5, 12), QPointF(6.5, 3));
    p.drawLine(QPointF(6.5, 3), QPointF(12.5, 2));
    p.drawLine(QPointF(12.5, 2), QPointF(12.5, 11));
    // The heads come last to cover the lower stem ends; the pen goes off so that they are filled
    // without an outline.
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRectF(3, 10.5, 4.5, 3.5));
    p.drawEllipse(QRectF(9, 9.5, 4.5, 3.5));
}

void Screen(QPainter& p, const QColor& colour) {
    p.setPen(QPen(colour, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(1.5, 3.5, 13, 9), 1.5, 1.5);
    p.drawLine(QPointF(5, 14.5), QPointF(11, 14.5));
}

void Lines(QPainter& p, const QColor& colour) {
    p.setPen(QPen(colour, 1.4));
    for (const double y : {4.5, 8.0, 11.5}) {
        p.drawPoint(QPointF(2.5, y));
        p.drawLine(QPointF(5, y), QPointF(14, y));
    }
}

QImage PlaylistPicture(int type) {
    const QColor blue(110, 170, 240);
    const QColor purple(180, 130, 230);
    switch (type) {
    case 0: // the whole library: a note on a record sleeve
        return Drawn([&](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(90, 140, 210));
            p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 2.5, 2.5);
            Note(p, Qt::white);
        });
    case 1:
        return Drawn([&](QPainter& p) { Note(p, blue); });
    case 2: // a film strip
        return Drawn([&](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(200, 200, 200));
            p.drawRect(QRectF(2, 1, 12, 14));
            p.setBrush(QColor(40, 40, 40));
            // Five pairs of sprocket holes, at y = 2, 5, 8, 11 and 14.
            for (int y = 2; y < 15; y += 3) {
                p.drawRect(QRectF(3, y, 1.5, 1.5));
                p.drawRect(QRectF(11.5, y, 1.5, 1.5));
            }
            p.drawRect(QRectF(5.5, 2.5, 5, 4.5));
            p.drawRect(QRectF(5.5, 9, 5, 4.5));
        });
    case 3:
        return Drawn([&](QPainter& p) {
            Screen(p, QColor(200, 200, 200));
            // The two aerial lines use the pen that Screen left set, so they must follow it.
            p.drawLine(QPointF(5, 0.5), QPointF(8, 3.5));
            p.drawLine(QPointF(11, 0.5), QPointF(8, 3.5));
        });
    case 4:
        return Drawn([&](QPainter& p) {
            Screen(p, QColor(200, 200, 200));
            p.setPen(Qt::NoPen);
            p.setBrush(blue);
            p.drawPolygon(QPolygonF({QPointF(6.5, 5.5), QPointF(10.5, 8), QPointF(6.5, 10.5)}));
        });
    case 5: // a broadcast: a dot in two rings
        return Drawn([&](QPainter& p) {
            p.setPen(QPen(purple, 1.4));
            p.setBrush(Qt::NoBrush);
            // drawArc counts in sixteenths of a degree, counterclockwise from three o'clock: 200
            // to 340 is the lower arc and 20 to 160 the upper, leaving a 40-degree gap at each
            // side.
            p.drawArc(QRectF(2, 2, 12, 12), 200 * 16, 140 * 16);
            p.drawArc(QRectF(2, 2, 12, 12), 20 * 16, 140 * 16);
            p.drawArc(QRectF(5, 5, 6, 6), 200 * 16, 140 * 16);
            p.drawArc(QRectF(5, 5, 6, 6), 20 * 16, 140 * 16);
            p.setPen(Qt::NoPen);
            p.setBrush(purple);
            p.drawEllipse(QRectF(6.5, 6.5, 3, 3));
        });
    case 6: // an open book
        return Drawn([&](QPainter& p) {
            p.setPen(QPen(QColor(230, 160, 80), 1.3));
            p.setBrush(Qt::NoBrush);
            // One stroke: from the top of the spine round the left page, round the right page back
            // to the top, then down the spine.
            p.drawPolyline(
                QPolygonF({QPointF(8, 4), QPointF(1.5, 2.5), QPointF(1.5, 12.5), QPointF(8, 14),
                           QPointF(14.5, 12.5), QPointF(14.5, 2.5), QPointF(8, 4), QPointF(8, 14)}));
        });
    case 7: // a shopping bag
        return Drawn([&](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(100, 190, 120));
            p.drawRoundedRect(QRectF(2, 5, 12, 10), 1.5, 1.5);
            p.setPen(QPen(QColor(100, 190, 120), 1.4));
            p.setBrush(Qt::NoBrush);
            // The upper half of an ellipse whose middle is at y = 1.5 + 3.5 = 5, the bag's top
            // edge, so the handle ends on the bag.
            p.drawArc(QRectF(5, 1.5, 6, 7), 0, 180 * 16);
        });
    case 9:
        return Drawn([&](QPainter& p) {
            QPainterPath folder;
            folder.moveTo(1, 3);
            folder.lineTo(6, 3);
            folder.lineTo(7.5, 5);
            folder.lineTo(15, 5);
            folder.lineTo(15, 14);
            folder.lineTo(1, 14);
            folder.closeSubpath();
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(120, 160, 210));
            p.drawPath(folder);
        });
    case 10: // a list with a gear
        return Drawn([&](QPainter& p) {
            Lines(p, purple);
            p.setPen(Qt::NoPen);
            p.setBrush(purple);
            p.drawEllipse(QRectF(9, 9, 6.5, 6.5));
            // The hub has the same colour as the tree's background (34, 34, 34), so it looks like
            // a hole; the two have to change together.
            p.setBrush(QColor(34, 34, 34));
            p.drawEllipse(QRectF(11, 11, 2.5, 2.5));
        });
    case 11:
        return Drawn([&](QPainter& p) { Lines(p, blue); });
    default:
        return {};
    }
}

// A music player with a wheel, or a phone with a screen and a button.
QImage Device(bool phone) {
    return Drawn([phone](QPainter& p) {
        p.setPen(QPen(QColor(120, 120, 120), 1));
        p.setBrush(QColor(235, 235, 235));
        p.drawRoundedRect(QRectF(3.5, 0.5, 9, 15), 2, 2);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 90, 140));
        if (phone) {
            p.drawRect(QRectF(4.5, 2.5, 7, 10));
            p.setBrush(QColor(150, 150, 150));
            p.drawEllipse(QRectF(7, 13, 2, 2));
        } else {
            p.drawRect(QRectF(4.5, 1.5, 7, 5));
            p.setBrush(QColor(150, 150, 150));
            p.drawEllipse(QRectF(5.5, 8, 5, 5));
            p.setBrush(QColor(235, 235, 235));
            p.drawEllipse(QRectF(7.25, 9.75, 1.5, 1.5));
        }
    });
}

} // namespace

namespace SourcesTreeIcons {

const QImage& PlaylistIcon(int playlistTypeID) {
    static const std::array<QImage, kPlaylistTypes> icons = [] {
        std::array<QImage, kPlaylistTypes> made;
        // The skipped entry stays a default-constructed, null QImage.
        for (int type = 0; type < kPlaylistTypes; ++type)
            if (type != kPartyShuffleSource)
                made[size_t(type)] = PlaylistPicture(type);
        return made;
    }();
    static const QImage none;
    // Checked before the cast to size_t, which would turn -1 into a huge index.
    if (playlistTypeID < 0 || playlistTypeID >= kPlaylistTypes)
        return none;
    return icons[size_t(playlistTypeID)];
}

const QImage& DevicePicture(LibrarySourceKind kind) {
    // Both are drawn on the first call, whichever is asked for; any kind other than iPhone gets
    // the iPod.
    static const QImage iPod = Device(false);
    static const QImage iPhone = Device(true);
    return kind == LibrarySourceKind::iPhone ? iPhone : iPod;
}

} // namespace SourcesTreeIcons
