// The rack window's pictures: the side panels of the devices, the rails below them, the
// minimise and hide buttons, the deck numbers and the library's frame pieces. Panel ends
// are 40 pixels wide, inside the 42-pixel margin the decks keep from the device's edges.
#include "SkinArt.h"
#include "SkinTable.h"

using namespace SkinArt;

namespace SkinTable {

namespace {

const QColor kRail{36, 37, 41};
const QColor kRailEdge{62, 64, 70};
const QColor kScrew{120, 122, 130};

Row Picture(const QString& name, int w, int h, std::function<void(QImage&)> draw) {
    return {name, w, h, Kind::Embedded, QString(), std::move(draw)};
}

// A rack ear: a panel with two screws, as the ends of every device.
void Ear(QImage& image) {
    Paint(image, [&](QPainter& g) {
        Panel(g, QRectF(image.rect()));
        g.setPen(kRailEdge);
        g.drawLine(QPointF(0.5, 0), QPointF(0.5, image.height()));
        g.setPen(Qt::NoPen);
        g.setBrush(kScrew);
        const double cx = image.width() / 2.0;
        for (const double cy : {9.0, image.height() - 9.0})
            if (image.height() > 20)
                g.drawEllipse(QPointF(cx, cy), 3, 3);
            else
                g.drawEllipse(QPointF(cx, image.height() / 2.0), 3, 3);
    });
}

// The rail below the devices: a dark strip with holes every 16 pixels, so that it tiles.
void Rail(QImage& image) {
    Paint(image, [&](QPainter& g) {
        g.fillRect(image.rect(), kRail);
        g.setPen(kRailEdge);
        g.drawLine(QPointF(image.width() - 0.5, 0), QPointF(image.width() - 0.5, image.height()));
        g.setPen(Qt::NoPen);
        g.setBrush(QColor(14, 14, 16));
        for (int y = 8; y < image.height(); y += 16)
            g.drawRoundedRect(QRectF(image.width() / 2.0 - 5, y - 2, 10, 4), 2, 2);
    });
}

// A small button face with a sign drawn by `sign`.
void SmallButton(QImage& image, bool active, const std::function<void(QPainter&, const QColor&)>& sign) {
    Paint(image, [&](QPainter& g) {
        g.setPen(QColor(20, 20, 22));
        g.setBrush(QColor(58, 60, 66));
        g.drawRoundedRect(QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        sign(g, active ? kLabel : QColor(80, 82, 88));
    });
}

void Number(QImage& image, int deck, int pixelSize) {
    Paint(image, [&](QPainter& g) {
        g.fillRect(image.rect(), QColor(20, 21, 24));
        Text(g, QRectF(image.rect()), QString::number(deck), pixelSize, kAccent);
    });
}

void Corner(QImage& image, bool top, bool left) {
    Paint(image, [&](QPainter& g) {
        g.setPen(QPen(QColor(102, 102, 102), 2));
        const double x = left ? 1 : image.width() - 1;
        const double y = top ? 1 : image.height() - 1;
        g.drawLine(QPointF(x, y), QPointF(left ? x + 10 : x - 10, y));
        g.drawLine(QPointF(x, y), QPointF(x, top ? y + 10 : y - 10));
    });
}

// The light strip of the sources list's header row, with a line below it.
void HeaderStrip(QPainter& g, const QRect& r) {
    QLinearGradient fill(0, r.top(), 0, r.bottom() + 1);
    fill.setColorAt(0, QColor(236, 236, 236));
    fill.setColorAt(1, QColor(200, 200, 200));
    g.fillRect(r, fill);
    g.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), QColor(140, 140, 140));
}

} // namespace

void AddRackRows(std::vector<Row>& rows) {
    // Device ends, maximised and minimised.
    for (const auto& [name, h] : {std::pair{"rack_quendalf_max", 209}, std::pair{"rack_mixer_max", 209},
                                  std::pair{"rack_crossfader_max", 88}, std::pair{"rack_min", 28}})
        for (const char* side : {"_left", "_right"})
            rows.push_back(Picture(QString::fromLatin1(name) + QString::fromLatin1(side), 40, h, Ear));
    // The caption stands below the crossfader's own back picture (55 high, 5 below this one's top).
    rows.push_back(Picture(QStringLiteral("rack_crossfader_max_middle"), 243, 72, [](QImage& i) {
        Paint(i, [&](QPainter& g) {
            Slot(g, QRectF(i.rect()).adjusted(0, 8, 0, -14));
            Text(g, QRectF(0, 61, i.width(), 10), QStringLiteral("CROSSFADER"), 7, kLabel);
        });
    }));
    // Mixer labels over the channel strips (154 wide): the text stands over the fader and
    // meter, right of the gain knob and the cue switch, which cover the picture's left.
    for (int k = 1; k <= 4; ++k)
        rows.push_back(Picture(QStringLiteral("rack_mixer_max_%1").arg(k), 154, 14, [k](QImage& i) {
            Paint(i, [&](QPainter& g) {
                Text(g, QRectF(104, 0, 50, 14), QStringLiteral("CH %1").arg(k), 10, kLabel);
            });
        }));
    rows.push_back(Picture(QStringLiteral("rack_mixer_max_master"), 158, 14, [](QImage& i) {
        Paint(i, [&](QPainter& g) { Text(g, QRectF(i.rect()), QStringLiteral("MASTER"), 9, kLabel); });
    }));
    // The rails and the shadow the devices cast on them.
    rows.push_back(Picture(QStringLiteral("rack_background_left"), 40, 256, Rail));
    rows.push_back(Picture(QStringLiteral("rack_background_right"), 40, 256, Rail));
    rows.push_back(
        Picture(QStringLiteral("rack_background_shadow"), 40, 12, [](QImage& i) { i.fill(Qt::black); }));
    rows.push_back(Picture(QStringLiteral("rack_background_shadow_mask"), 40, 12, [](QImage& i) {
        // White leaves the rail showing: the shadow fades out downwards.
        for (int y = 0; y < i.height(); ++y) {
            const int level = 110 + y * 145 / (i.height() - 1);
            for (int x = 0; x < i.width(); ++x)
                i.setPixel(x, y, qRgb(level, level, level));
        }
    }));
    // The library's frame corners and its resize grip.
    rows.push_back(Picture(QStringLiteral("rack_library_max_topleft"), 14, 14,
                           [](QImage& i) { Corner(i, true, true); }));
    rows.push_back(Picture(QStringLiteral("rack_library_max_topright"), 14, 14,
                           [](QImage& i) { Corner(i, true, false); }));
    rows.push_back(Picture(QStringLiteral("rack_library_max_bottomleft"), 14, 14,
                           [](QImage& i) { Corner(i, false, true); }));
    rows.push_back(Picture(QStringLiteral("rack_library_max_bottomright"), 14, 14,
                           [](QImage& i) { Corner(i, false, false); }));
    rows.push_back(Picture(QStringLiteral("resizer"), 23, 16, [](QImage& i) {
        Paint(i, [&](QPainter& g) {
            g.setPen(QPen(kLabel, 1));
            for (int d = 4; d <= 12; d += 4)
                g.drawLine(QPointF(i.width() - 3 - d, i.height() - 2),
                           QPointF(i.width() - 3, i.height() - 2 - d));
        });
    }));
    // Minimise and hide buttons.
    const auto chevron = [](bool open) {
        return [open](QPainter& g, const QColor& c) {
            g.setPen(QPen(c, 2));
            if (open)
                g.drawPolyline(QPolygonF({QPointF(7, 6), QPointF(12, 11), QPointF(17, 6)}));
            else
                g.drawPolyline(QPolygonF({QPointF(9, 4), QPointF(14, 8), QPointF(9, 12)}));
        };
    };
    rows.push_back(Picture(QStringLiteral("minimiseropen"), 24, 16,
                           [=](QImage& i) { SmallButton(i, true, chevron(true)); }));
    rows.push_back(Picture(QStringLiteral("minimiserclosed"), 24, 16,
                           [=](QImage& i) { SmallButton(i, true, chevron(false)); }));
    const auto cross = [](QPainter& g, const QColor& c) {
        g.setPen(QPen(c, 2));
        g.drawLine(QPointF(8, 4), QPointF(16, 12));
        g.drawLine(QPointF(16, 4), QPointF(8, 12));
    };
    rows.push_back(Picture(QStringLiteral("minimiserhideactive"), 24, 16,
                           [=](QImage& i) { SmallButton(i, true, cross); }));
    rows.push_back(Picture(QStringLiteral("minimiserhideinactive"), 24, 16,
                           [=](QImage& i) { SmallButton(i, false, cross); }));
    // Deck numbers, maximised and minimised.
    for (int deck = 1; deck <= 4; ++deck) {
        rows.push_back(Picture(QStringLiteral("player%1").arg(deck), 13, 19,
                               [deck](QImage& i) { Number(i, deck, 13); }));
        rows.push_back(Picture(QStringLiteral("player%1minimised").arg(deck), 12, 16,
                               [deck](QImage& i) { Number(i, deck, 11); }));
    }
    // The deck's title box and position bar, the sources list's header.
    rows.push_back(Picture(QStringLiteral("whatsplayingback"), 426, 18,
                           [](QImage& i) { Paint(i, [&](QPainter& g) { Lcd(g, QRectF(i.rect())); }); }));
    rows.push_back(Picture(QStringLiteral("SongPositionSliderRC_Backdrop"), 144, 16, [](QImage& i) {
        Paint(i, [&](QPainter& g) { Slot(g, QRectF(i.rect()).adjusted(4, 5, -4, -5)); });
    }));
    // A light strip: the header control writes its title on it in black over a grey copy.
    rows.push_back(Picture(QStringLiteral("itunessourcesheaderback"), 170, 16,
                           [](QImage& i) { Paint(i, [&](QPainter& g) { HeaderStrip(g, i.rect()); }); }));
    // The splitter's grip at the header's right end, on the same strip.
    rows.push_back(Picture(QStringLiteral("itunessourcesheaderresizer"), 16, 16, [](QImage& i) {
        Paint(i, [&](QPainter& g) {
            HeaderStrip(g, i.rect());
            g.setPen(QColor(120, 120, 120));
            for (const int x : {6, 9})
                g.drawLine(QPointF(x + 0.5, 4), QPointF(x + 0.5, 12));
        });
    }));
}

} // namespace SkinTable
