/*
 * Builds the table of skin pictures, in which a row holds a name, a size, a kind and a function
 * that draws the picture into an image of that size. The first call of Rows() runs MakeRows, which
 * collects the rows without drawing anything; a picture comes into being when a caller passes an
 * image to a row's draw function. These functions run long after the code that made them has
 * returned, so they hold their settings by value. Most expect a transparent image, as the corners
 * or surroundings they skip keep what was there. The deck backdrops also look up other rows by
 * name and draw them into themselves.
 */
#include "SkinTable.h"

#include "SkinArt.h"
#include "controls/KnobAngleCode.h"
#include "deck/DeckButtons.h"

#include <QPainterPath>

#include <algorithm>

using namespace SkinArt;

namespace SkinTable {

namespace {

using Glyph = std::function<void(QPainter&, const QRectF&, const QColor&)>;

const QColor kGreen{60, 255, 110};
const QColor kRed{255, 60, 50};
const QColor kBlueCap{40, 110, 200};
const QColor kGreyCap{110, 112, 120};

// Makes a row of the embedded kind. Callers pass the same `shared` text for pictures that belong
// together, and an empty one for a picture on its own.
Row Embedded(const QString& name, int w, int h, const QString& shared, std::function<void(QImage&)> draw) {
    return {name, w, h, Kind::Embedded, shared, std::move(draw)};
}

// --- LCD pieces -----------------------------------------------------------------------

void LcdGlyph(QImage& image, QChar glyph, int verticalWidth) {
    Paint(image, [&](QPainter& g) {
        // The strokes are whole pixels, so smoothing is switched off after Paint has switched it
        // on.
        g.setRenderHint(QPainter::Antialiasing, false);
        g.fillRect(image.rect(), kLcdGlass);
        // One pixel of glass stays free around the glyph: a 9 x 13 picture leaves 7 x 11 for the
        // strokes, an 8 x 11 picture 6 x 9.
        SevenSegment(g, image.rect().adjusted(1, 1, -1, -1), glyph, verticalWidth);
    });
}

void LcdLabel(QImage& image, const QString& text, bool lit) {
    Paint(image, [&](QPainter& g) {
        g.fillRect(image.rect(), kLcdGlass);
        // The unlit picture shows the same letters in the dim colour, so switching between the two
        // moves nothing.
        Text(g, QRectF(image.rect()), text, 6, lit ? kLcdLit : kLcdUnlit, false);
    });
}

// `shape` gets the colour for the state and should draw with that, so that one shape serves the
// lit and the unlit picture. The glass covers the whole image first, so either picture fully
// replaces the other when drawn over it.
void LcdShape(QImage& image, bool lit, const std::function<void(QPainter&, const QColor&)>& shape) {
    Paint(image, [&](QPainter& g) {
        g.setRenderHint(QPainter::Antialiasing, false);
        g.fillRect(image.rect(), kLcdGlass);
        shape(g, lit ? kLcdLit : kLcdUnlit);
    });
}

// --- Button signs ---------------------------------------------------------------------

Glyph Label(const QString& text, int pixelSize) {
    // Text and size are copied into the function, which outlives this call as part of a row.
    return
        [text, pixelSize](QPainter& g, const QRectF& r, const QColor& c) { Text(g, r, text, pixelSize, c); };
}

// A row of `count` triangles with an optional bar at the end they point to: left of them when they
// point back, right of them when they point forward.
Glyph Triangles(int count, bool bar, bool forward) {
    return [=](QPainter& g, const QRectF& r, const QColor& c) {
        // On a 40 x 26 button the face is 38 x 24, so h is capped at 10 and w is 8. Two triangles
        // and a bar then take 2 * 8 + 3 = 19 pixels, and with the centre at 20 the sign starts at
        // x = 10.5.
        const double h = std::min(r.height() * 0.42, 10.0), w = h * 0.8;
        const double total = count * w + (bar ? 3 : 0);
        double x = r.center().x() - total / 2;
        g.save();
        g.setPen(Qt::NoPen);
        g.setBrush(c);
        // The bar is 2 wide with a gap of 1, the 3 counted in `total`. In the example it covers
        // 10.5 to 12.5 and the triangles start at 13.5.
        if (bar && !forward) {
            g.drawRect(QRectF(x, r.center().y() - h / 2, 2, h));
            x += 3;
        }
        for (int i = 0; i < count; ++i, x += w) {
            // The path has two sides; filling closes it, and with no pen the missing third side
            // does not show.
            QPainterPath p;
            const double y = r.center().y();
            if (forward) {
                p.moveTo(x, y - h / 2);
                p.lineTo(x + w, y);
                p.lineTo(x, y + h / 2);
            } else {
                p.moveTo(x + w, y - h / 2);
                p.lineTo(x, y);
                p.lineTo(x + w, y + h / 2);
            }
            g.drawPath(p);
        }
        // The loop has left x at the right end of the last triangle, 26.5 in the example, so the
        // bar covers 27.5 to 29.5 and both directions take the same span.
        if (bar && forward)
            g.drawRect(QRectF(x + 1, r.center().y() - h / 2, 2, h));
        g.restore();
    };
}

Glyph PlayPause() {
    return [](QPainter& g, const QRectF& r, const QColor& c) {
        // The sign grows with the face up to a height of 12. On a 56 x 44 button the triangle runs
        // from x = 16 to 26.2 and the two bars cover 29 to 32 and 34.4 to 37.4; on a 26 x 18
        // button h is 6.72 and the rest shrinks with it.
        const double h = std::min(r.height() * 0.42, 12.0);
        const double x = r.center().x() - h, y = r.center().y();
        QPainterPath p;
        p.moveTo(x, y - h / 2);
        p.lineTo(x + h * 0.85, y);
        p.lineTo(x, y + h / 2);
        g.save();
        g.setPen(Qt::NoPen);
        g.setBrush(c);
        g.drawPath(p);
        g.drawRect(QRectF(x + h + 1, y - h / 2, h * 0.25, h));
        g.drawRect(QRectF(x + h * 1.45 + 1, y - h / 2, h * 0.25, h));
        g.restore();
    };
}

Glyph Eject() {
    return [](QPainter& g, const QRectF& r, const QColor& c) {
        // The narrowest limit wins. A 28 x 22 button has a face of 26 x 20 and gets a sign 12
        // wide; the minimised one, drawn 11 x 18 with a face of 9 x 16, is held to 9 - 2 = 7 by
        // its width.
        const double w = std::min({r.height() * 0.6, r.width() - 2, 12.0}), x = r.center().x(),
                     y = r.center().y();
        QPainterPath p;
        p.moveTo(x - w / 2, y + 1);
        p.lineTo(x, y - w / 2);
        p.lineTo(x + w / 2, y + 1);
        g.save();
        g.setPen(Qt::NoPen);
        g.setBrush(c);
        g.drawPath(p);
        // The bar starts 1.5 below the triangle's base, which keeps the two apart at the small
        // size too.
        g.drawRect(QRectF(x - w / 2, y + 2.5, w, 2));
        g.restore();
    };
}

// The cue switch's and the crossfader selectors' button face: a short bar.
void SwitchGlyph(QPainter& g, const QRectF& r, const QColor& c) {
    // Pen and brush are left changed here; Button copes with that, since it sets its own before it
    // draws again.
    g.setPen(Qt::NoPen);
    g.setBrush(c);
    g.drawRoundedRect(QRectF(r.center().x() - 4, r.center().y() - 1.5, 8, 3), 1, 1);
}

// A button's up and down pictures of w x h; the face fills `face` (the whole picture when
// empty) and leaves the rest transparent, where other controls stand over the button's place.
void AddButtonPair(std::vector<Row>& rows, const QString& up, const QString& down, int w, int h,
                   const QColor& light, const Glyph& glyph, QRect face = QRect()) {
    // The default QRect() counts as empty and stands for the whole picture. This must come before
    // the function below copies `face`.
    if (face.isEmpty())
        face = QRect(0, 0, w, h);
    // Called once for each state, this gives the function stored in the row. Both levels copy what
    // they use, because the parameters are gone by the time a picture is drawn.
    const auto draw = [=](bool pressed) {
        return [=](QImage& image) {
            // Button paints its image to the very corners in an opaque colour, so it gets an image
            // the size of the face, which is then set into the picture. With the face (5, 0, 11,
            // 18) in a 26 x 18 picture, columns 5 to 15 are covered and the others stay
            // transparent.
            QImage button(face.size(), QImage::Format_ARGB32_Premultiplied);
            button.fill(Qt::transparent);
            Button(button, pressed, light, glyph);
            QPainter(&image).drawImage(face.topLeft(), button);
        };
    };
    // Both rows carry the up picture's name as their shared text, which ties the pair together.
    rows.push_back(Embedded(up, w, h, up, draw(false)));
    rows.push_back(Embedded(down, w, h, up, draw(true)));
}

// --- Backdrops ------------------------------------------------------------------------

// A picture of the table, drawn as the generator draws it.
QImage Drawn(const char* name) {
    const QString wanted = QString::fromLatin1(name);
    // The first row of that name is taken, so names have to be unique. The picture is drawn anew
    // on each call, and an unknown name gives a null image, which draws as nothing: a misspelt
    // name leaves a gap and raises no error.
    for (const Row& row : Rows())
        if (row.name == wanted) {
            QImage image(row.width, row.height, QImage::Format_ARGB32_Premultiplied);
            // A new QImage holds undefined pixels, and many draw functions do not cover the whole
            // picture.
            image.fill(Qt::transparent);
            row.draw(image);
            return image;
        }
    return QImage();
}

// The deck's buttons at rest, as their release draws them: a repaint, which starts again
// from the backdrop, leaves every button showing its face. The pitch-lock button is dimmed
// while pitch lock is not in use, with the rest of its section.
void DeckButtonFaces(QPainter& g, bool minimised, bool pitchLockInUse) {
    for (size_t i = 0; i < std::size(DeckButtons::kRows); ++i) {
        const DeckButtons::Row& button = DeckButtons::kRows[i];
        if (minimised) {
            // A button without a minimised picture has a null name here and is left out of the
            // small deck.
            if (button.minUp)
                g.drawImage(button.minX, button.minY, Drawn(button.minUp));
            continue;
        }
        // The opacity is set for each button, so the one after the pitch-lock button is back at
        // full strength.
        g.setOpacity(i == size_t(DeckButtons::kPitchLockRow) && !pitchLockInUse ? 0.35 : 1.0);
        g.drawImage(button.x, button.y, Drawn(button.up));
    }
    // The focus frame is drawn next with the same painter and would be faint if the last button
    // left it dimmed.
    g.setOpacity(1.0);
}

void DeckBackdrop(QImage& image, const QString& focus, const QString& variant) {
    Paint(image, [&](QPainter& g) {
        const QRectF all(image.rect());
        Panel(g, all);
        const bool minimised = variant == QLatin1String("minimised");
        const bool lockOn = variant == QLatin1String("pitchlockon");
        // Without focus the edge is fully transparent, and its alpha of 0 is what later skips the
        // frame. Another unknown focus text has the same effect.
        const QColor edge = focus == QLatin1String("withfocus")       ? kAccent
                            : focus == QLatin1String("inactivefocus") ? QColor(150, 110, 60)
                                                                      : QColor(0, 0, 0, 0);
        if (minimised) {
            // With its bezel, 2 pixels wide, this glass takes rows 3 to 22 and so fits the 26 rows
            // of the minimised deck.
            Lcd(g, QRectF(278, 5, 74, 16));
        } else {
            Lcd(g, QRectF(124, 8, 158, 70));
            // The read-outs' captions stand in the LCD above their digits (tempo at x 141-184,
            // BPM at x 217-265, both from y 60): the position slider covers the deck from
            // (129, 79) to (273, 95), right below the LCD.
            const QColor caption(kLcdLit.red(), kLcdLit.green(), kLcdLit.blue(), 150);
            Text(g, QRectF(138, 49, 50, 9), QStringLiteral("TEMPO %"), 7, caption);
            Text(g, QRectF(215, 49, 52, 9), QStringLiteral("BPM"), 7, caption);
            // The tempo's decimal point: its digits are drawn without one, units at x 156
            // (9 wide, bottom row 72) and tenths at x 167; the BPM's stands at (246, 72).
            g.fillRect(QRect(165, 72, 1, 1), Qt::white);
            Text(g, QRectF(252, 104, 50, 10), QStringLiteral("CUE"), 7, kLabel);
            Text(g, QRectF(316, 104, 50, 10), QStringLiteral("PLAY"), 7, kLabel);
            Text(g, QRectF(150, 128, 90, 10), QStringLiteral("TRACK"), 7, kLabel);
            Text(g, QRectF(296, 53, 88, 10), QStringLiteral("BEND"), 7, kLabel);
            // The caption dims under the same condition as the button below it, so the section
            // looks out of use as a whole.
            Text(g, QRectF(296, 14, 66, 10), QStringLiteral("PITCH LOCK"), 7,
                 lockOn ? kLabel : QColor(80, 82, 88));
            Text(g, QRectF(6, 50, 48, 10), QStringLiteral("EJECT"), 7, kLabel);
        }
        // The buttons come after panel and captions and before the frame, so nothing drawn later
        // but the focus edge can cover them.
        DeckButtonFaces(g, minimised, lockOn);
        if (edge.alpha() > 0) {
            g.setPen(QPen(edge, 2));
            g.setBrush(Qt::NoBrush);
            // A pen 2 wide centred 1 pixel inside the border covers the outermost two pixels, and
            // nothing of it is cut off.
            g.drawRoundedRect(all.adjusted(1, 1, -1, -1), 4, 4);
        }
    });
}

void KnobBackdrop(QImage& image, const QString& caption, bool active) {
    Paint(image, [&](QPainter& g) {
        Panel(g, QRectF(image.rect()));
        // (27, 23) is the middle of a 54 x 46 picture. The ticks run from 13.5 to 16.5 out from
        // it, the three major ones to 17.5.
        KnobScale(g, 27, 23, 13.5, 16.5);
        // The caption is optional: the gain and cue mix pictures pass none here and write their
        // own below the knob instead.
        if (!caption.isEmpty())
            Text(g, QRectF(0, 0, 54, 8), caption, 7, active ? kLabel : QColor(90, 92, 98));
    });
}

void EqRange(QImage& image, const QString& text, bool active, bool left) {
    Paint(image, [&](QPainter& g) {
        Panel(g, QRectF(image.rect()));
        // Two pictures 27 wide make up the 54 of a knob's backdrop. The left text starts at x = 1
        // and the right one ends at x = 26, so both keep one pixel from the outer border.
        Text(g, QRectF(left ? 1 : 0, 0, 26, 8), text, 7, active ? kLabel : QColor(90, 92, 98), true,
             (left ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    });
}

void EqBand(QImage& image, const QColor& colour) {
    Paint(image, [&](QPainter& g) {
        Panel(g, QRectF(image.rect()));
        // A stripe 20 wide from x = 17 leaves 17 on either side of the 54 pixels.
        g.fillRect(QRectF(17, 2, 20, 2), colour);
    });
}

// Draws the panel, then ticks + 1 marks, then the optional centre mark and last the slot. `ticks`
// counts the intervals and must not be 0, because the position is found by dividing by it.
void FaderBackdrop(QImage& image, bool horizontal, int ticks, bool centreMark) {
    Paint(image, [&](QPainter& g) {
        const QRectF all(image.rect());
        Panel(g, all);
        const double cx = all.center().x(), cy = all.center().y();
        g.setPen(QPen(QColor(120, 124, 132), 1));
        for (int i = 0; i <= ticks; ++i) {
            const double f = double(i) / ticks;
            if (horizontal) {
                const double x = 10 + f * (all.width() - 20);
                // Even marks are the longer ones, so both ends are long when `ticks` is even.
                g.drawLine(QPointF(x, 6), QPointF(x, i % 2 ? 9 : 11));
            } else {
                // The scale keeps 11 pixels free at both ends. At height 162 with 20 intervals the
                // marks are 140 / 20 = 7 apart, from y = 11 to 151.
                const double y = 11 + f * (all.height() - 22);
                g.drawLine(QPointF(3, y), QPointF(i % 2 ? 6 : 9, y));
                g.drawLine(QPointF(all.width() - 3, y), QPointF(all.width() - (i % 2 ? 6 : 9), y));
            }
        }
        // The mark stands on the picture's middle, where a tick falls too if `ticks` is even: at
        // height 162, tick 10 of 20 lies at 11 + 70 = 81, which is cy.
        if (centreMark) {
            g.setPen(QPen(kAccent, 1.5));
            if (horizontal)
                g.drawLine(QPointF(cx, 3), QPointF(cx, 12));
            else
                g.drawLine(QPointF(1, cy), QPointF(all.width() - 1, cy));
        }
        // Drawn last, so the slot interrupts a centre mark that runs across the whole width.
        if (horizontal)
            Slot(g, QRectF(8, cy - 2, all.width() - 16, 5));
        else
            Slot(g, QRectF(cx - 2, 8, 5, all.height() - 16));
    });
}

void VuColumn(QImage& image, bool lit) {
    Paint(image, [&](QPainter& g) {
        g.setRenderHint(QPainter::Antialiasing, false);
        g.fillRect(image.rect(), QColor(8, 8, 10));
        // Segments of 2 rows with a dark row between them: a height of 100 gives 33 of them, from
        // y = 1 to y = 97.
        for (int y = 1; y < image.height(); y += 3) {
            const double level = 1.0 - double(y) / image.height(); // 1 at the top
            // Height decides the colour. Of the 33 segments, the 5 down to y = 13 are red (level
            // 0.87), the 7 down to y = 34 amber (0.66) and the other 21 green.
            QColor c = level > 0.85 ? kRed : level > 0.65 ? QColor(255, 196, 40) : kGreen;
            // Lit and unlit columns differ in brightness alone, so part of one laid over the other
            // lines up to the pixel.
            if (!lit)
                c = c.darker(560);
            g.fillRect(QRect(1, y, image.width() - 2, 2), c);
        }
    });
}

void JogBackdrop(QImage& image) {
    Paint(image, [&](QPainter& g) {
        Panel(g, QRectF(image.rect()));
        // The picture is 101 wide, so its middle is 50.5; the rim of radius 50 leaves half a pixel
        // free on each side.
        const QPointF c(50.5, 50.5);
        g.setPen(Qt::NoPen);
        g.setBrush(QColor(6, 6, 8));
        g.drawEllipse(c, 50, 50);
        QRadialGradient platter(c - QPointF(12, 14), 70);
        platter.setColorAt(0, QColor(70, 72, 78));
        platter.setColorAt(1, QColor(20, 21, 24));
        g.setBrush(platter);
        g.drawEllipse(c, 48, 48);
        g.setBrush(Qt::NoBrush);
        // Nine faint grooves, from radius 20 to 44, between the hub at 12 and the coloured ring at
        // 46.5.
        for (int r = 20; r < 46; r += 3) {
            g.setPen(QPen(QColor(0, 0, 0, 60), 1));
            g.drawEllipse(c, r, r);
        }
        g.setPen(QPen(kAccent, 1.5));
        g.drawEllipse(c, 46.5, 46.5);
        g.setPen(Qt::NoPen);
        g.setBrush(QColor(34, 35, 39));
        g.drawEllipse(c, 12, 12);
    });
}

void JogHole(QImage& image, bool mask) {
    Paint(image, [&](QPainter& g) {
        const QPointF c(12, 12);
        if (mask) {
            // White is transparent, black is drawn.
            g.setRenderHint(QPainter::Antialiasing, false);
            // Smoothing is off for the mask, so its pixels are pure black or pure white with no
            // greys along the edge.
            g.fillRect(image.rect(), Qt::white);
            g.setPen(Qt::NoPen);
            g.setBrush(Qt::black);
            // Radius 11 takes in the whole dimple: 10.5 for the circle and another half pixel for
            // its pen.
            g.drawEllipse(c, 11, 11);
            return;
        }
        // The square around the dimple is filled as well; the mask's white covers this part, and
        // the smoothed rim blends into a dark colour instead of a bright one.
        g.fillRect(image.rect(), QColor(30, 31, 35));
        QRadialGradient dimple(c + QPointF(3, 4), 14);
        dimple.setColorAt(0, QColor(60, 62, 68));
        dimple.setColorAt(1, QColor(8, 8, 10));
        g.setPen(QPen(QColor(110, 112, 120), 1));
        g.setBrush(dimple);
        g.drawEllipse(c, 10.5, 10.5);
    });
}

// --- Toolbar ---------------------------------------------------------------------------

using Icon = std::function<void(QPainter&)>;

// Makes either the picture or its mask from the same icon function, so the two fit. The icon goes
// onto a transparent image of its own first, whose alpha then tells how far a pixel is covered.
void ToolbarIcon(QImage& image, const Icon& icon, bool mask) {
    QImage art(image.size(), QImage::Format_ARGB32_Premultiplied);
    art.fill(Qt::transparent);
    Paint(art, [&](QPainter& g) { icon(g); });
    if (mask) {
        // White where the icon leaves the toolbar showing, black where it covers it.
        for (int y = 0; y < art.height(); ++y)
            for (int x = 0; x < art.width(); ++x) {
                // A covered pixel (alpha 255) becomes 0, black; an empty one becomes 255, white; a
                // smoothed edge at alpha 128 becomes the grey 127.
                const int a = qAlpha(art.pixel(x, y));
                image.setPixel(x, y, qRgb(255 - a, 255 - a, 255 - a));
            }
        return;
    }
    // The icon's smoothed edges blend with this colour, and the picture ends up opaque.
    image.fill(QColor(40, 41, 46));
    QPainter(&image).drawImage(0, 0, art);
}

Icon IconText(const QString& text, const QColor& colour) {
    return [=](QPainter& g) {
        g.setPen(Qt::NoPen);
        g.setBrush(QColor(52, 54, 60));
        g.drawRoundedRect(QRectF(2, 2, 28, 28), 6, 6);
        // Three or more characters get the small size to fit the tile: "BPM" is drawn at 9 pixels,
        // the single note sign at 13.
        Text(g, QRectF(2, 2, 28, 28), text, text.size() > 2 ? 9 : 13, colour);
    };
}

Icon Monitor() {
    return [](QPainter& g) {
        g.setPen(QPen(QColor(190, 194, 202), 2));
        g.setBrush(QColor(20, 60, 80));
        g.drawRoundedRect(QRectF(3, 5, 26, 18), 2, 2);
        g.drawLine(QPointF(16, 23), QPointF(16, 27));
        g.drawLine(QPointF(10, 28), QPointF(22, 28));
    };
}

Icon Lock() {
    return [](QPainter& g) {
        g.setPen(QPen(QColor(190, 194, 202), 3));
        g.setBrush(Qt::NoBrush);
        // Qt counts arcs in sixteenths of a degree, so this is the upper half of the ellipse. It
        // ends at y = 11, the middle of its rectangle, where the two straight legs take over.
        g.drawArc(QRectF(9, 3, 14, 16), 0, 180 * 16);
        g.drawLine(QPointF(9, 11), QPointF(9, 15));
        g.drawLine(QPointF(23, 11), QPointF(23, 15));
        g.setPen(Qt::NoPen);
        g.setBrush(kAccent);
        // The body starts at y = 14 and is drawn last, so it hides the lower ends of the legs,
        // which reach 15.
        g.drawRoundedRect(QRectF(6, 14, 20, 15), 3, 3);
    };
}

Icon Sliders() {
    return [](QPainter& g) {
        // The y of each handle's middle: the first one, at 18, covers rows 16 to 19 on its track.
        const int knobs[] = {18, 10, 22, 14};
        for (int i = 0; i < 4; ++i) {
            const double x = 6 + i * 7;
            g.setPen(QPen(QColor(10, 10, 12), 2));
            g.drawLine(QPointF(x, 4), QPointF(x, 28));
            g.setPen(Qt::NoPen);
            g.setBrush(i % 2 ? kAccent : QColor(96, 226, 255));
            g.drawRect(QRectF(x - 3, knobs[i] - 2, 6, 4));
        }
    };
}

Icon Controllers() {
    return [](QPainter& g) {
        g.setPen(QPen(QColor(10, 10, 12), 1));
        g.setBrush(QColor(64, 66, 74));
        g.drawRoundedRect(QRectF(2, 7, 28, 18), 3, 3);
        // Pen and brush stay in force from one shape to the next, so the two discs keep the thin
        // dark outline set for the case.
        g.setBrush(QColor(150, 152, 160));
        g.drawEllipse(QPointF(10, 16), 5, 5);
        g.drawEllipse(QPointF(22, 16), 5, 5);
        g.setPen(QPen(kAccent, 1.5));
        g.drawLine(QPointF(10, 16), QPointF(10, 12));
        g.drawLine(QPointF(22, 16), QPointF(25, 13));
    };
}

Icon Flag() {
    return [](QPainter& g) {
        g.setPen(QPen(QColor(190, 194, 202), 2));
        g.drawLine(QPointF(8, 4), QPointF(8, 29));
        g.setPen(Qt::NoPen);
        g.setBrush(kGreen);
        QPainterPath p;
        p.moveTo(9, 5);
        p.lineTo(27, 11);
        p.lineTo(9, 17);
        g.drawPath(p);
    };
}

Icon Meter() {
    return [](QPainter& g) {
        // The bars share the base line y = 29, so the height sets the top: the tallest, 26, starts
        // at y = 3. That one is red, the one before it amber.
        const int heights[] = {8, 14, 20, 26, 18};
        for (int i = 0; i < 5; ++i) {
            g.setPen(Qt::NoPen);
            g.setBrush(i == 3 ? kRed : i == 2 ? QColor(255, 196, 40) : kGreen);
            g.drawRect(QRectF(3 + i * 6, 29 - heights[i], 4, heights[i]));
        }
    };
}

Icon Player() {
    return [](QPainter& g) {
        g.setPen(QPen(QColor(10, 10, 12), 1));
        g.setBrush(QColor(200, 202, 208));
        g.drawRoundedRect(QRectF(8, 2, 16, 28), 3, 3);
        g.setBrush(QColor(20, 60, 80));
        g.drawRect(QRectF(10, 5, 12, 9));
        g.setBrush(QColor(120, 122, 130));
        g.drawEllipse(QPointF(16, 22), 5, 5);
    };
}

Icon Speaker() {
    return [](QPainter& g) {
        g.setPen(Qt::NoPen);
        g.setBrush(QColor(190, 194, 202));
        QPainterPath cone;
        cone.moveTo(4, 12);
        cone.lineTo(10, 12);
        cone.lineTo(18, 5);
        cone.lineTo(18, 27);
        cone.lineTo(10, 20);
        cone.lineTo(4, 20);
        cone.closeSubpath();
        g.drawPath(cone);
        g.setPen(QPen(QColor(96, 226, 255), 2));
        g.setBrush(Qt::NoBrush);
        // From 60 degrees below the horizontal, 120 degrees round: both arcs open to the left and
        // bulge to the right, as far as x = 22 and x = 28.
        g.drawArc(QRectF(14, 10, 8, 12), -60 * 16, 120 * 16);
        g.drawArc(QRectF(14, 5, 14, 22), -60 * 16, 120 * 16);
    };
}

// --- Setup assistant ----------------------------------------------------------------------

// The assistant's backdrop below its title bar area: a light wash with the program's disc in
// the lower left, under the progress steps.
void AssistantBackdrop(QImage& image) {
    Paint(image, [&](QPainter& g) {
        QLinearGradient wash(0, 0, 0, image.height());
        wash.setColorAt(0, QColor(236, 238, 242));
        wash.setColorAt(1, QColor(208, 213, 222));
        g.fillRect(image.rect(), wash);
        // Placed from the bottom edge: in a picture 368 high the centre is at (84, 298), and the
        // disc with its 3-wide rim ends at y = 359.5, inside the picture.
        const QPointF centre(84, image.height() - 70);
        QRadialGradient disc(centre, 62);
        // The disc's colours are partly transparent, so the wash painted before it shows through.
        disc.setColorAt(0, QColor(60, 62, 70, 70));
        disc.setColorAt(1, QColor(30, 31, 36, 40));
        g.setPen(QPen(QColor(255, 150, 40, 110), 3));
        g.setBrush(disc);
        g.drawEllipse(centre, 60, 60);
        g.setPen(QPen(QColor(255, 255, 255, 90), 1.5));
        g.setBrush(Qt::NoBrush);
        for (const double r : {44.0, 30.0})
            g.drawEllipse(centre, r, r);
        g.setPen(Qt::NoPen);
        g.setBrush(QColor(255, 150, 40, 150));
        g.drawEllipse(centre, 8, 8);
    });
}

// The pale panel the page texts stand on; half transparent, so the backdrop shows through.
void AssistantPageBox(QImage& image) {
    Paint(image, [&](QPainter& g) {
        g.setPen(QPen(QColor(150, 156, 168, 160), 1));
        g.setBrush(QColor(255, 255, 255, 150));
        // The inset of half a pixel puts the 1-wide outline on whole pixels inside the picture; on
        // the edge itself, half of it would be cut off.
        g.drawRoundedRect(QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    });
}

// A progress dot: the current step, a step reached, a step not reached yet.
void AssistantDot(QImage& image, const QColor& fill, const QColor& rim) {
    Paint(image, [&](QPainter& g) {
        g.setPen(QPen(rim, 1));
        g.setBrush(fill);
        // In an 8 x 8 picture the circle is 7 across, and the pen's half pixel on either side
        // brings it to the full 8.
        g.drawEllipse(QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    });
}

// --- Knob and digit files -------------------------------------------------------------------

void AddKnobSets(std::vector<Row>& rows) {
    // The settings of one knob set. The rows' functions copy the whole struct, as the array below
    // ends with this function.
    struct Set {
        QString name;
        QColor cap;
        QRgb pointer;
        bool active;
    };
    const Set sets[] = {{kKnobSets[0], kBlueCap, kKnobPointerBlue, true},
                        {kKnobSets[1], kGreyCap, kKnobPointerGrey, true},
                        {kKnobSets[2], kGreyCap, kKnobPointerInactive, false}};
    for (const Set& set : sets)
        for (int i = 0; i < kKnobFrames - 1; ++i) // element 72 reads element 0's file
            rows.push_back({KnobFramePath(set.name, i), kKnobFrameWidth, kKnobFrameHeight, Kind::ExternalFile,
                            QStringLiteral("knob frame"), [set, i](QImage& image) {
                                // Frame 0 points straight down at -180 degrees, frame 36 up at 0,
                                // and frame 71 is at 175. Frame 72 would be at 180, the same
                                // position as frame 0, which is why it needs no file.
                                KnobFrame(image, 5.0 * i - 180.0, set.cap, set.pointer, set.active);
                            }});
}

void AddDigits(std::vector<Row>& rows) {
    struct Digit {
        QString file;
        QChar glyph;
        // True draws a plain bar on clear glass in place of the seven-segment glyph, and `lit`
        // then picks its colour. The other glyphs do not look at `lit`.
        bool thin;
        bool lit;
    };
    for (const bool small : {true, false}) {
        const QString prefix = small ? QStringLiteral("small") : QStringLiteral("vsmall");
        // Within a size, the digits, the blank and the signs have equal dimensions, so one can be
        // drawn over another.
        const int w = small ? 9 : 8, h = small ? 13 : 11;
        std::vector<Digit> digits;
        for (int d = 0; d <= 9; ++d)
            digits.push_back({prefix + QString::number(d), QChar(u'0' + d), false, true});
        // A blank is not empty glass: it shows the seven strokes unlit, so an unused place still
        // looks like part of the display.
        digits.push_back({prefix + QStringLiteral("blank"), QChar(u' '), false, true});
        // The minus pictures belong to the larger size alone, which comes to 14 files against 11
        // for the smaller one.
        if (small) {
            digits.push_back({QStringLiteral("smallminus"), QChar(u'-'), false, true});
            digits.push_back({QStringLiteral("smallthinminusoff"), QChar(u'-'), true, false});
            digits.push_back({QStringLiteral("smallthinminuson"), QChar(u'-'), true, true});
        }
        for (const Digit& d : digits)
            rows.push_back({QStringLiteral("numgraphics/%1/%2.png").arg(prefix, d.file), w, h,
                            Kind::ExternalFile, prefix + QStringLiteral(" digit"), [d, small](QImage& image) {
                                if (!d.thin) {
                                    // The larger digits get verticals 2 pixels wide, the smaller
                                    // ones 1.
                                    LcdGlyph(image, d.glyph, small ? 2 : 1);
                                    return;
                                }
                                LcdShape(image, d.lit, [&](QPainter& g, const QColor& c) {
                                    g.fillRect(QRect(2, image.height() / 2 - 1, image.width() - 4, 1), c);
                                });
                            }});
    }
}

std::vector<Row> MakeRows() {
    // The order in which rows are added is the order of the table. The generator writes one file
    // per row in that order, so a repeated name would overwrite the earlier picture.
    std::vector<Row> rows;
    AddKnobSets(rows);
    AddDigits(rows);
    AddRackRows(rows);
    AddLibraryGridRows(rows);

    // Toolbar items of the general preferences window, each with its mask.
    const std::pair<QString, Icon> toolbar[] = {
        {QStringLiteral("toolbar_display"), Monitor()},
        {QStringLiteral("toolbar_itunes"), IconText(QStringLiteral("\u266B"), QColor(255, 120, 170))},
        {QStringLiteral("toolbar_ipods"), Player()},
        {QStringLiteral("toolbar_autogain"), Meter()},
        {QStringLiteral("toolbar_startpoint"), Flag()},
        {QStringLiteral("toolbar_bpm"), IconText(QStringLiteral("BPM"), QColor(96, 226, 255))},
        {QStringLiteral("toolbar_controllers"), Controllers()},
        {QStringLiteral("toolbar_pitchlock"), Lock()},
        {QStringLiteral("toolbar_eq"), Sliders()},
        // Not a toolbar item, but drawn as one: the setup assistant's output pages.
        {QStringLiteral("toolbar_audio"), Speaker()},
    };
    // Each entry gives two rows, the picture and one with "_mask" added to its name.
    for (const auto& [name, icon] : toolbar) {
        rows.push_back(Embedded(name, 32, 32, QStringLiteral("toolbar"),
                                [icon = icon](QImage& i) { ToolbarIcon(i, icon, false); }));
        rows.push_back(Embedded(name + QStringLiteral("_mask"), 32, 32, QStringLiteral("toolbar"),
                                [icon = icon](QImage& i) { ToolbarIcon(i, icon, true); }));
    }

    // Lights: cue switch, crossfader selectors and the decks draw them at one place each.
    const QString led = QStringLiteral("led");
    rows.push_back(
        Embedded(QStringLiteral("greenledon"), 11, 11, led, [](QImage& i) { Led(i, kGreen, true); }));
    rows.push_back(Embedded(QStringLiteral("redledon"), 11, 11, led, [](QImage& i) { Led(i, kRed, true); }));
    // One unlit picture serves the green and the red light. All four lights are 11 x 11 and draw
    // the same circles, so one covers another completely.
    rows.push_back(Embedded(QStringLiteral("ledoff"), 11, 11, led, [](QImage& i) { Led(i, kGreen, false); }));
    // The colour passed here has no effect, as a disabled light is drawn grey.
    rows.push_back(
        Embedded(QStringLiteral("leddisabled"), 11, 11, led, [](QImage& i) { Led(i, kGreen, false, true); }));

    // Buttons: cue switch and crossfader selectors, then the deck's eight.
    AddButtonPair(rows, QStringLiteral("PressedLEDSwitchButtonUp"),
                  QStringLiteral("PressedLEDSwitchButtonDown"), 21, 21, kGreen, SwitchGlyph);
    AddButtonPair(rows, QStringLiteral("PressedCueButtonUp"), QStringLiteral("PressedCueButtonDown"), 56, 44,
                  kRed, Label(QStringLiteral("CUE"), 12));
    AddButtonPair(rows, QStringLiteral("PressedPlayPauseButtonUp"),
                  QStringLiteral("PressedPlayPauseButtonDown"), 56, 44, kGreen, PlayPause());
    // The minimised deck has smaller buttons, and a label does not scale with its face, so its
    // size is given anew; the play sign adapts by itself.
    AddButtonPair(rows, QStringLiteral("PressedCueButtonUpMin"), QStringLiteral("PressedCueButtonDownMin"),
                  26, 18, kRed, Label(QStringLiteral("CUE"), 7));
    AddButtonPair(rows, QStringLiteral("PressedPlayPButtonUpMin"),
                  QStringLiteral("PressedPlayPButtonDownMin"), 26, 18, kGreen, PlayPause());
    // The deck's number stands right of the eject button, from (46, 22). Minimised, the
    // button's place at (14, 4) lies between the number (up to x 18) and the title line
    // (from x 30): its face is the 11 pixels between them.
    AddButtonPair(rows, QStringLiteral("PressedEjectButtonUp"), QStringLiteral("PressedEjectButtonDown"), 28,
                  22, kAccent, Eject());
    // With the button at x = 14, a face in columns 5 to 15 lands on 19 to 29 of the deck, just
    // clear of the number and the title.
    AddButtonPair(rows, QStringLiteral("PressedEjectButtonUpMin"),
                  QStringLiteral("PressedEjectButtonDownMin"), 26, 18, kAccent, Eject(), QRect(5, 0, 11, 18));
    AddButtonPair(rows, QStringLiteral("PressedPrevTrackButtonUp"),
                  QStringLiteral("PressedPrevTrackButtonDown"), 40, 26, kAccent, Triangles(2, true, false));
    AddButtonPair(rows, QStringLiteral("PressedNextTrackButtonUp"),
                  QStringLiteral("PressedNextTrackButtonDown"), 40, 26, kAccent, Triangles(2, true, true));
    AddButtonPair(rows, QStringLiteral("PressedPitchToggleButtonUp"),
                  QStringLiteral("PressedPitchToggleButtonDown"), 40, 26, kAccent,
                  Label(QStringLiteral("LOCK"), 8));
    // U+2212 is the mathematical minus sign, wider than a hyphen and so a better match for the
    // plus on the neighbouring button.
    AddButtonPair(rows, QStringLiteral("PressedPitchMinusButtonUp"),
                  QStringLiteral("PressedPitchMinusButtonDown"), 40, 26, kAccent,
                  Label(QStringLiteral("\u2212"), 14));
    AddButtonPair(rows, QStringLiteral("PressedPitchPlusButtonUp"),
                  QStringLiteral("PressedPitchPlusButtonDown"), 40, 26, kAccent,
                  Label(QStringLiteral("+"), 14));

    // Deck backdrops: full 446 x 174, minimised 446 x 26.
    for (const QString& focus :
         {QStringLiteral("withfocus"), QStringLiteral("inactivefocus"), QStringLiteral("nofocus")})
        for (const QString& variant :
             {QStringLiteral("pitchlockon"), QStringLiteral("pitchlockoff"), QStringLiteral("minimised")}) {
            const bool minimised = variant == QLatin1String("minimised");
            // Three focus states by three variants give nine backdrops. DeckBackdrop compares
            // these same words, so a renamed one must be changed there too, or the deck is drawn
            // as if without that focus or variant.
            rows.push_back(Embedded(QStringLiteral("cdplayerback_%1_%2").arg(focus, variant), 446,
                                    minimised ? 26 : 174,
                                    minimised ? QStringLiteral("deck minimised") : QStringLiteral("deck"),
                                    [focus, variant](QImage& i) { DeckBackdrop(i, focus, variant); }));
        }

    // LCD read-outs of the deck.
    auto lcdPair = [&](const QString& on, const QString& off, int w, int h, const QString& text) {
        // The text is copied into both functions, since the parameter is gone when the row is
        // drawn.
        rows.push_back(Embedded(on, w, h, on, [text](QImage& i) { LcdLabel(i, text, true); }));
        rows.push_back(Embedded(off, w, h, on, [text](QImage& i) { LcdLabel(i, text, false); }));
    };
    // The widths are fixed per label, and the lit and unlit pictures of a pair have the same size.
    lcdPair(QStringLiteral("tdoton"), QStringLiteral("tdotoff"), 6, 7, QStringLiteral("T"));
    lcdPair(QStringLiteral("remainon"), QStringLiteral("remainoff"), 24, 7, QStringLiteral("REM"));
    lcdPair(QStringLiteral("elapsedon"), QStringLiteral("elapsedoff"), 26, 7, QStringLiteral("ELAP"));
    lcdPair(QStringLiteral("singleon"), QStringLiteral("singleoff"), 21, 7, QStringLiteral("SGL"));
    lcdPair(QStringLiteral("conton"), QStringLiteral("contoff"), 17, 7, QStringLiteral("CONT"));
    lcdPair(QStringLiteral("loopon"), QStringLiteral("loopoff"), 17, 7, QStringLiteral("LOOP"));
    lcdPair(QStringLiteral("nexton"), QStringLiteral("nextoff"), 17, 7, QStringLiteral("NEXT"));
    rows.push_back(Embedded(QStringLiteral("colonon"), 2, 9, QString(), [](QImage& i) {
        LcdShape(i, true, [](QPainter& g, const QColor& c) {
            // Two dots of 2 x 2, in rows 2 and 3 and in rows 6 and 7 of the 9.
            g.fillRect(QRect(0, 2, 2, 2), c);
            g.fillRect(QRect(0, 6, 2, 2), c);
        });
    }));
    for (const bool lit : {true, false})
        rows.push_back(Embedded(lit ? QStringLiteral("trackslashon") : QStringLiteral("trackslashoff"), 5, 9,
                                QStringLiteral("trackslash"), [lit](QImage& i) {
                                    LcdShape(i, lit, [](QPainter& g, const QColor& c) {
                                        g.setPen(c);
                                        // From the top right pixel to the bottom left one of the 5
                                        // x 9 picture.
                                        g.drawLine(4, 0, 0, 8);
                                    });
                                }));
    const std::pair<QString, QChar> signs[] = {{QStringLiteral("pitchshiftplus"), u'+'},
                                               {QStringLiteral("pitchshiftminus"), u'-'},
                                               {QStringLiteral("pitchshiftneither"), u' '}};
    // The three pictures draw the same two strokes and differ in which are lit, so "neither" shows
    // a faint cross and not empty glass.
    for (const auto& [name, sign] : signs)
        rows.push_back(Embedded(name, 11, 9, QStringLiteral("pitchshift sign"), [sign = sign](QImage& i) {
            LcdShape(i, true, [&](QPainter& g, const QColor& c) {
                g.fillRect(QRect(1, 4, 7, 1), sign == u' ' ? kLcdUnlit : c);
                g.fillRect(QRect(4, 1, 1, 7), sign == u'+' ? c : kLcdUnlit);
            });
        }));
    for (const bool one : {true, false})
        rows.push_back(Embedded(one ? QStringLiteral("pitchshift1") : QStringLiteral("pitchshiftnot1"), 4, 13,
                                QStringLiteral("pitchshift tens"), [one](QImage& i) {
                                    LcdShape(i, one, [](QPainter& g, const QColor& c) {
                                        // The leading 1 is a bare bar over rows 1 to 11, the rows
                                        // the strokes of the 9 x 13 digits take. When it is not
                                        // needed, the bar stays visible in the dim colour.
                                        g.fillRect(QRect(1, 1, 2, 11), c);
                                    });
                                }));

    // Backdrops the rack gives its controls, and the pictures drawn on them.
    rows.push_back(Embedded(QStringLiteral("cueswitchback"), 39, 31, QString(), [](QImage& i) {
        // The switch at rest, as its repaint leaves it: button up at (18, 10), light off at
        // (24, -1).
        QImage button(21, 21, QImage::Format_ARGB32_Premultiplied);
        // Button and Led open painters of their own, so both pictures are finished before the
        // backdrop's painter starts and are copied in afterwards.
        button.fill(Qt::transparent);
        Button(button, false, kGreen, SwitchGlyph);
        QImage light(11, 11, QImage::Format_ARGB32_Premultiplied);
        light.fill(Qt::transparent);
        Led(light, kGreen, false);
        Paint(i, [&](QPainter& g) {
            Panel(g, QRectF(i.rect()));
            Text(g, QRectF(0, 12, 18, 10), QStringLiteral("CUE"), 7, kLabel);
            // 21 pixels from (18, 10) reach exactly to the right and bottom edges of the 39 x 31
            // picture.
            g.drawImage(18, 10, button);
            // Starting at y = -1, the light loses its top row to the picture's edge.
            g.drawImage(24, -1, light);
        });
    }));
    rows.push_back(Embedded(QStringLiteral("gainback"), 54, 46, QStringLiteral("knob"), [](QImage& i) {
        // KnobBackdrop has closed its painter when it returns, so a second Paint on the same image
        // is allowed. The lowest ticks end near y = 39.4, and the caption starts below them at 40.
        KnobBackdrop(i, QString(), true);
        Paint(i, [&](QPainter& g) { Text(g, QRectF(0, 40, 54, 6), QStringLiteral("GAIN"), 6, kLabel); });
    }));
    rows.push_back(Embedded(QStringLiteral("cuelevelback"), 54, 46, QStringLiteral("knob"), [](QImage& i) {
        KnobBackdrop(i, QString(), true);
        Paint(i, [&](QPainter& g) { Text(g, QRectF(0, 40, 54, 6), QStringLiteral("CUE MIX"), 6, kLabel); });
    }));
    rows.push_back(Embedded(QStringLiteral("eqtwister_on_back"), 54, 46, QStringLiteral("knob"),
                            [](QImage& i) { KnobBackdrop(i, QString(), true); }));
    rows.push_back(Embedded(QStringLiteral("eqtwister_off_back"), 54, 46, QStringLiteral("knob"),
                            [](QImage& i) { KnobBackdrop(i, QString(), false); }));
    const std::pair<QString, QColor> bands[] = {{QStringLiteral("eqtwister_on_low"), QColor(255, 90, 70)},
                                                {QStringLiteral("eqtwister_on_mid"), QColor(255, 196, 40)},
                                                {QStringLiteral("eqtwister_on_hi"), QColor(96, 226, 255)},
                                                {QStringLiteral("eqtwister_off_mid"), QColor(80, 80, 84)}};
    // The structured binding is copied under its own name, so the function keeps the colour after
    // the loop has moved on.
    for (const auto& [name, colour] : bands)
        rows.push_back(Embedded(name, 54, 5, QStringLiteral("eq band"),
                                [colour = colour](QImage& i) { EqBand(i, colour); }));
    // Eight attenuations and five gains in two styles make 26 pictures. The number goes into both
    // the name and the text: 20 in style "on" gives eqtwister_on_minus20, showing "-20".
    for (const bool active : {true, false}) {
        const QString style = active ? QStringLiteral("on") : QStringLiteral("off");
        for (const int n : {20, 18, 15, 12, 9, 6, 4, 3})
            rows.push_back(Embedded(QStringLiteral("eqtwister_%1_minus%2").arg(style).arg(n), 27, 8,
                                    QStringLiteral("eq attenuation"), [n, active](QImage& i) {
                                        EqRange(i, QStringLiteral("-%1").arg(n), active, true);
                                    }));
        for (const int n : {3, 4, 6, 9, 12})
            rows.push_back(Embedded(
                QStringLiteral("eqtwister_%1_plus%2").arg(style).arg(n), 27, 8, QStringLiteral("eq gain"),
                [n, active](QImage& i) { EqRange(i, QStringLiteral("+%1").arg(n), active, false); }));
    }
    // The backdrop is the unlit column and the next row the lit one, in the same size so that they
    // can stand over each other.
    rows.push_back(Embedded(QStringLiteral("VUCanvasRC_Backdrop"), 10, 100, QStringLiteral("vu"),
                            [](QImage& i) { VuColumn(i, false); }));
    rows.push_back(Embedded(QStringLiteral("vufull"), 10, 100, QStringLiteral("vu"),
                            [](QImage& i) { VuColumn(i, true); }));
    rows.push_back(Embedded(QStringLiteral("JogWheelRC_Backdrop"), 101, 101, QString(), JogBackdrop));
    // The picture and its mask have to keep the same size, as the mask decides pixel by pixel what
    // shows.
    rows.push_back(Embedded(QStringLiteral("joghole"), 24, 24, QStringLiteral("joghole"),
                            [](QImage& i) { JogHole(i, false); }));
    rows.push_back(Embedded(QStringLiteral("jogholemask"), 24, 24, QStringLiteral("joghole"),
                            [](QImage& i) { JogHole(i, true); }));
    // Ten intervals over a height of 119 put the marks (119 - 22) / 10 = 9.7 pixels apart; this
    // fader gets no centre mark.
    rows.push_back(Embedded(QStringLiteral("volumesliderback"), 51, 119, QString(),
                            [](QImage& i) { FaderBackdrop(i, false, 10, false); }));
    rows.push_back(Embedded(QStringLiteral("volumesliderknob"), 39, 21, QString(),
                            [](QImage& i) { FaderCap(i, false, false); }));
    // Twenty intervals, an even number, so the coloured centre mark falls on the tick in the
    // middle.
    rows.push_back(Embedded(QStringLiteral("pitchback"), 45, 162, QString(),
                            [](QImage& i) { FaderBackdrop(i, false, 20, true); }));
    rows.push_back(Embedded(QStringLiteral("pitchknob"), 39, 22, QString(),
                            [](QImage& i) { FaderCap(i, false, false); }));
    // The crossfader runs sideways: at width 119 the fifth of its ten intervals ends at 10 + 49.5
    // = 59.5, exactly under the centre mark.
    rows.push_back(Embedded(QStringLiteral("crossfadeback"), 119, 55, QString(),
                            [](QImage& i) { FaderBackdrop(i, true, 10, true); }));
    rows.push_back(Embedded(QStringLiteral("crossfadeknob"), 21, 41, QString(),
                            [](QImage& i) { FaderCap(i, true, false); }));
    // The resting and the active knob differ in colours alone, so changing between them does not
    // shift the knob.
    rows.push_back(Embedded(QStringLiteral("songpositionsliderknob"), 16, 16, QStringLiteral("position knob"),
                            [](QImage& i) { FaderCap(i, true, false); }));
    rows.push_back(Embedded(QStringLiteral("songpositionsliderknobactive"), 16, 16,
                            QStringLiteral("position knob"), [](QImage& i) { FaderCap(i, true, true); }));
    // Both sides are bare panels, with the switch's own parts left to whoever draws over them.
    for (const bool left : {true, false})
        rows.push_back(Embedded(
            left ? QStringLiteral("crossfadeselectleft") : QStringLiteral("crossfadeselectright"), 42, 32,
            QString(), [](QImage& i) { Paint(i, [&](QPainter& g) { Panel(g, QRectF(i.rect())); }); }));
    // n is copied into the function; a reference would point to a loop counter that no longer
    // exists when the digit is drawn.
    for (int n = 1; n <= 4; ++n)
        rows.push_back(Embedded(QStringLiteral("crossfadenum%1").arg(n), 10, 11,
                                QStringLiteral("crossfadenum"), [n](QImage& i) {
                                    Paint(i, [&](QPainter& g) {
                                        Panel(g, QRectF(i.rect()));
                                        Text(g, QRectF(i.rect()), QString::number(n), 9, kLabel);
                                    });
                                }));

    // The setup assistant: backdrop, page box and progress dots; their transparency is
    // their mask.
    rows.push_back(Embedded(QStringLiteral("wizardbackdroplogo"), 616, 368, QString(), AssistantBackdrop));
    rows.push_back(
        Embedded(QStringLiteral("wizardsemitransparentbox"), 420, 320, QString(), AssistantPageBox));
    const QString dot = QStringLiteral("assistant dot");
    // The three dots differ in fill and rim alone and share their 8 x 8 size, so a step can change
    // its state in place.
    rows.push_back(Embedded(QStringLiteral("dotblue"), 8, 8, dot,
                            [](QImage& i) { AssistantDot(i, QColor(40, 120, 230), QColor(20, 70, 160)); }));
    rows.push_back(Embedded(QStringLiteral("dotgray"), 8, 8, dot,
                            [](QImage& i) { AssistantDot(i, QColor(130, 134, 142), QColor(90, 94, 102)); }));
    rows.push_back(Embedded(QStringLiteral("dotgraydisabled"), 8, 8, dot, [](QImage& i) {
        AssistantDot(i, QColor(214, 216, 220), QColor(170, 174, 182));
    }));
    return rows;
}

} // namespace

QString KnobFramePath(const QString& set, int element) {
    // The set's name appears twice, as the folder and inside the file name. AddKnobSets names its
    // files through this function, so a reader that uses it too finds the frames where they were
    // written.
    return QStringLiteral("twisterknobs/%1/twister_%1_%2.png").arg(set, KnobAngleCode(element));
}

const std::vector<Row>& Rows() {
    // Built on the first call and kept until the program ends, so references to rows stay valid.
    // MakeRows and its helpers must not call Rows() while they build, since entering this
    // initialisation again is undefined behaviour; the draw functions may, as they run once the
    // table is complete.
    static const std::vector<Row> rows = MakeRows();
    return rows;
}

} // namespace SkinTable
