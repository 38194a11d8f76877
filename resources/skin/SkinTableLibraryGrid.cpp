// The library grid's cell pictures: one to five rating stars and the kind column's lock,
// video and unusable icons, in the grid's text colour on transparency.
#include "SkinArt.h"
#include "SkinTable.h"

#include <QPolygonF>
#include <cmath>

using namespace SkinArt;

namespace SkinTable {

namespace {

const QColor kCellInk{201, 201, 201};
constexpr int kStarSize = 10; // pixels, one star's box
constexpr int kIconSize = 12; // pixels

// Wraps a painter callback as the image callback a row needs. The lambda keeps its own copy of
// `draw`, since the row is drawn after this call has returned.
Row Picture(const QString& name, int w, int h, std::function<void(QPainter&)> draw) {
    return {name, w, h, Kind::Embedded, QString(), [draw](QImage& image) { Paint(image, draw); }};
}

// Ten points, 36 degrees apart, alternate between radius 5 (tips) and radius 2 (notches). The
// first angle is -90 degrees, which is up because y grows downwards, so the first tip lies at
// (left + 5, 0).
QPolygonF Star(double left) {
    QPolygonF star;
    for (int point = 0; point < 10; ++point) {
        const double radius = point % 2 == 0 ? kStarSize / 2.0 : kStarSize / 5.0;
        const double angle = -M_PI / 2 + point * M_PI / 5;
        star << QPointF(left + kStarSize / 2.0 + radius * std::cos(angle),
                        kStarSize / 2.0 + radius * std::sin(angle));
    }
    return star;
}

} // namespace

void AddLibraryGridRows(std::vector<Row>& rows) {
    for (int stars = 1; stars <= 5; ++stars) {
        // The name carries the rating in steps of 20: three stars give "itunesrating60", 30 by 10
        // pixels.
        rows.push_back(Picture(QStringLiteral("itunesrating%1").arg(stars * 20), stars * kStarSize, kStarSize,
                               [stars](QPainter& g) {
                                   // A pen would stroke outside the polygon, past the top of the
                                   // picture and towards the next star's box.
                                   g.setPen(Qt::NoPen);
                                   g.setBrush(kCellInk);
                                   for (int star = 0; star < stars; ++star)
                                       g.drawPolygon(Star(star * kStarSize));
                               }));
    }
    rows.push_back(Picture(QStringLiteral("ituneslockicon"), kIconSize, kIconSize, [](QPainter& g) {
        g.setPen(QPen(kCellInk, 1.5));
        // Qt counts arc angles in sixteenths of a degree from three o'clock: this is the upper
        // half, ending at (9, 4.5) and (3, 4.5), where the two legs start.
        g.drawArc(QRectF(3, 1, 6, 7), 0, 180 * 16);
        g.drawLine(QPointF(3, 4.5), QPointF(3, 6));
        g.drawLine(QPointF(9, 4.5), QPointF(9, 6));
        g.setPen(Qt::NoPen);
        g.setBrush(kCellInk);
        g.drawRoundedRect(QRectF(1.5, 6, 9, 6), 1, 1);
    }));
    rows.push_back(Picture(QStringLiteral("itunesvideoicon"), kIconSize, kIconSize, [](QPainter& g) {
        g.setPen(QPen(kCellInk, 1));
        // The half-pixel offsets make the 1-pixel outline cover whole pixels, x 0 to 12 and y 2 to
        // 10.
        g.drawRect(QRectF(0.5, 2.5, 11, 7));
        g.setPen(Qt::NoPen);
        g.setBrush(kCellInk);
        g.drawPolygon(QPolygonF({QPointF(4.5, 4), QPointF(4.5, 8), QPointF(8, 6)}));
    }));
    rows.push_back(Picture(QStringLiteral("itunesunusableicon"), kIconSize, kIconSize, [](QPainter& g) {
        g.setPen(QPen(kCellInk, 1.5));
        g.drawEllipse(QRectF(1, 1, 10, 10));
        // Both ends lie about 4.5 pixels from the centre, within the ring's stroke (4.25 to 5.75).
        g.drawLine(QPointF(2.8, 9.2), QPointF(9.2, 2.8));
    }));
}

} // namespace SkinTable
