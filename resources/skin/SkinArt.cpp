/*
 * Draws the building blocks of the skin with QPainter: panels, LCD glass and digits, text, lights,
 * buttons, knob frames and fader parts. Functions that take a QImage open a painter of their own
 * through Paint and size the drawing by the image. Those that take a QPainter draw into a picture
 * already open and leave its pen, brush and font as they found them, so several can share one
 * Paint call. Qt allows one active painter per image, so an image function must not be called on a
 * picture that is still being painted.
 */
#include "SkinArt.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <array>
#include <cmath>
#include <numbers>

namespace SkinArt {

namespace {

double Radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// A point at angle (0 up, clockwise positive) and radius from a centre.
QPointF Polar(double cx, double cy, double degrees, double radius) {
    // Picture y grows downwards, so the cosine is subtracted: radius 10 gives (cx + 10, cy) at 90
    // degrees and (cx, cy + 10) at 180.
    return {cx + radius * std::sin(Radians(degrees)), cy - radius * std::cos(Radians(degrees))};
}

} // namespace

void Paint(QImage& image, const std::function<void(QPainter&)>& draw) {
    // The painter ends when this function returns, so the caller may then touch the pixels
    // directly, as KnobFrame does.
    QPainter g(&image);
    g.setRenderHint(QPainter::Antialiasing);
    g.setRenderHint(QPainter::TextAntialiasing);
    draw(g);
}

void Panel(QPainter& g, const QRectF& r) {
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, kPanelTop);
    fill.setColorAt(1, kPanelBottom);
    g.fillRect(r, fill);
    // Brushed-metal grain: faint horizontal lines in a fixed pattern.
    for (int y = int(r.top()); y < int(r.bottom()); ++y) {
        // For y from 0 up, shade lies between -6 and 6 and depends on y alone. Three rows in 13
        // turn lighter (4 to 6) and three darker (-6 to -4): y = 0 gives -6, dark; y = 5 gives
        // 39595 % 13 - 6 = 4, light.
        const int shade = ((y * 7919) % 13) - 6;
        g.fillRect(QRectF(r.left(), y, r.width(), 1), QColor(255, 255, 255, shade > 3 ? 6 : 0));
        g.fillRect(QRectF(r.left(), y, r.width(), 1), QColor(0, 0, 0, shade < -3 ? 10 : 0));
    }
    g.fillRect(QRectF(r.left(), r.top(), r.width(), 1), QColor(255, 255, 255, 28));
    g.fillRect(QRectF(r.left(), r.bottom() - 1, r.width(), 1), QColor(0, 0, 0, 90));
}

void Lcd(QPainter& g, const QRectF& r) {
    g.save();
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(8, 9, 10));
    // The bezel reaches 2 pixels beyond r on each side, so the caller must leave that room around
    // the glass.
    g.drawRoundedRect(r.adjusted(-2, -2, 2, 2), 3, 3);
    g.fillRect(r, kLcdGlass);
    g.fillRect(QRectF(r.left(), r.top(), r.width(), 1), QColor(0, 0, 0, 120));
    g.fillRect(QRectF(r.left(), r.bottom(), r.width(), 1), QColor(255, 255, 255, 18));
    g.restore();
}

void Slot(QPainter& g, const QRectF& r) {
    g.save();
    g.setPen(QPen(QColor(70, 72, 78), 1));
    g.setBrush(QColor(6, 6, 8));
    g.drawRoundedRect(r, 2, 2);
    g.restore();
}

void SevenSegment(QPainter& g, const QRect& r, QChar glyph, int verticalWidth) {
    // Segments a-g lit per glyph; index 10 is the minus sign, 11 the blank.
    static const std::array<const char*, 12> lit = {"abcdef", "bc",  "abdeg",   "abcdg",  "bcfg", "acdfg",
                                                    "acdefg", "abc", "abcdefg", "abcdfg", "g",    ""};
    // A character that is neither a digit nor a minus stays at 11 and shows seven unlit strokes.
    int index = 11;
    if (glyph.isDigit())
        index = glyph.digitValue();
    else if (glyph == QLatin1Char('-'))
        index = 10;
    const QString on = QString::fromLatin1(lit[index]);
    // Whole pixels: the horizontal strokes one pixel thick, the vertical ones
    // `verticalWidth` wide, meeting at the corners.
    const int left = r.left(), top = r.top(), w = r.width(), h = r.height(), tv = verticalWidth;
    // For a 7 x 11 rectangle at (1, 1) with verticalWidth 2, middle is row 6, bottom is row 11 and
    // right is column 6, so the upper and lower verticals are both 4 rows high. An even height
    // makes the lower ones a row longer.
    const int middle = top + (h - 1) / 2;
    const int right = left + w - tv, bottom = top + h - 1;
    const std::pair<char, QRect> segments[] = {
        {'a', QRect(left + 1, top, w - 2, 1)},
        {'b', QRect(right, top + 1, tv, middle - top - 1)},
        {'c', QRect(right, middle + 1, tv, bottom - middle - 1)},
        {'d', QRect(left + 1, bottom, w - 2, 1)},
        {'e', QRect(left, middle + 1, tv, bottom - middle - 1)},
        {'f', QRect(left, top + 1, tv, middle - top - 1)},
        {'g', QRect(left + 1, middle, w - 2, 1)},
    };
    // Unlit strokes first, so a lit one keeps the corner it shares with them.
    for (const bool litPass : {false, true})
        for (const auto& [name, rect] : segments)
            if (on.contains(QLatin1Char(name)) == litPass)
                g.fillRect(rect, litPass ? kLcdLit : kLcdUnlit);
}

void Text(QPainter& g, const QRectF& r, const QString& text, int pixelSize, const QColor& colour, bool bold,
          Qt::Alignment align) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    g.save();
    g.setFont(font);
    g.setPen(colour);
    g.drawText(r, int(align), text);
    g.restore();
}

void Led(QImage& image, const QColor& colour, bool lit, bool disabled) {
    Paint(image, [&](QPainter& g) {
        const QRectF r(0.5, 0.5, image.width() - 1.0, image.height() - 1.0);
        g.setPen(Qt::NoPen);
        g.setBrush(QColor(12, 12, 14));
        g.drawEllipse(r);
        const QRectF lens = r.adjusted(1.5, 1.5, -1.5, -1.5);
        // On an 11 x 11 light the lens is 7 wide from (2, 2), and the glow starts at (4.5, 4.5),
        // up and left of the centre, with radius 5.
        QRadialGradient glow(lens.center() - QPointF(1, 1), lens.width() / 1.4);
        // Tested first, so a disabled light is grey whatever `lit` and `colour` say.
        if (disabled) {
            glow.setColorAt(0, QColor(58, 58, 60));
            glow.setColorAt(1, QColor(34, 34, 36));
        } else if (lit) {
            glow.setColorAt(0, colour.lighter(170));
            glow.setColorAt(0.5, colour);
            glow.setColorAt(1, colour.darker(160));
        } else {
            glow.setColorAt(0, colour.darker(280));
            glow.setColorAt(1, colour.darker(520));
        }
        g.setBrush(glow);
        g.drawEllipse(lens);
    });
}

void Button(QImage& image, bool down, const QColor& lightColour,
            const std::function<void(QPainter&, const QRectF&, const QColor&)>& glyph) {
    Paint(image, [&](QPainter& g) {
        const QRectF outer(0, 0, image.width(), image.height());
        g.fillRect(outer, QColor(16, 16, 18));
        const QRectF face = outer.adjusted(1, 1, -1, -1).translated(0, down ? 1 : 0);
        QLinearGradient fill(face.topLeft(), face.bottomLeft());
        fill.setColorAt(0, down ? QColor(38, 39, 43) : QColor(78, 80, 88));
        fill.setColorAt(1, down ? QColor(30, 31, 34) : QColor(44, 45, 50));
        g.setPen(QPen(down ? QColor(20, 20, 22) : QColor(100, 103, 112), 1));
        g.setBrush(fill);
        // A pressed face sits a pixel lower, but the extra pixel taken off its bottom keeps the
        // lower edge in place: at height 26 the outline runs from 1.5 to 24.5 when up and from 2.5
        // to 24.5 when down.
        g.drawRoundedRect(face.adjusted(0.5, 0.5, -0.5, down ? -1.5 : -0.5), 3, 3);
        const QColor sign = down ? lightColour : QColor(200, 203, 210);
        // The callback may leave pen and brush changed; the ring drawn after it sets both itself.
        glyph(g, face, sign);
        if (down) {
            // The lit edge of a pressed button.
            g.setPen(QPen(QColor(lightColour.red(), lightColour.green(), lightColour.blue(), 150), 1));
            g.setBrush(Qt::NoBrush);
            g.drawRoundedRect(face.adjusted(1.5, 1.5, -1.5, -2.5), 2, 2);
        }
    });
}

void KnobFrame(QImage& image, double angle, const QColor& cap, QRgb pointer, bool active) {
    Paint(image, [&](QPainter& g) {
        const double cx = image.width() / 2.0, cy = image.height() / 2.0;
        const double radius = std::min(cx, cy) - 1.0;
        g.setPen(Qt::NoPen);
        // Knurled ring, cap.
        QRadialGradient ring(QPointF(cx - 3, cy - 4), radius * 1.6);
        ring.setColorAt(0, QColor(92, 94, 100));
        ring.setColorAt(1, QColor(24, 25, 28));
        g.setBrush(ring);
        // This disc alone sets the knob's silhouette: notches, cap and pointer lie inside it, so
        // the silhouette does not change with the angle.
        g.drawEllipse(QPointF(cx, cy), radius, radius);
        for (int notch = 0; notch < 24; ++notch) {
            g.setPen(QPen(QColor(14, 14, 16), 1, Qt::SolidLine, Qt::FlatCap));
            // The notches turn with the knob; being 15 degrees apart, they look the same again
            // after a turn of 15.
            const double a = notch * 15.0 + angle;
            g.drawLine(Polar(cx, cy, a, radius - 2.5), Polar(cx, cy, a, radius - 1));
        }
        g.setPen(Qt::NoPen);
        QRadialGradient top(QPointF(cx - 2, cy - 3), radius);
        top.setColorAt(0, active ? cap.lighter(135) : cap.darker(120));
        top.setColorAt(1, active ? cap.darker(170) : cap.darker(260));
        g.setBrush(top);
        g.drawEllipse(QPointF(cx, cy), radius - 3, radius - 3);
        // The pointer: a line from near the centre to the rim, in a colour of its own.
        g.setRenderHint(QPainter::Antialiasing, false);
        g.setPen(QPen(QColor::fromRgb(pointer), 2, Qt::SolidLine, Qt::RoundCap));
        g.drawLine(Polar(cx, cy, angle, 3.5), Polar(cx, cy, angle, radius - 1.5));
    });
    // A knob draws each frame straight over the last one, nothing erased: every pixel is
    // either fully drawn or left alone, and the same ones in every frame, so a frame
    // over any other shows exactly itself.
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(line[x]);
            // The pixels are taken as premultiplied ARGB, so dividing by alpha restores the full
            // colour: 60 at alpha 200 becomes 76. The test against 128 also keeps an alpha of zero
            // out of the division.
            line[x] = alpha < 128 ? 0
                                  : qRgb(qRed(line[x]) * 255 / alpha, qGreen(line[x]) * 255 / alpha,
                                         qBlue(line[x]) * 255 / alpha);
        }
    }
}

void FaderCap(QImage& image, bool horizontal, bool active) {
    Paint(image, [&](QPainter& g) {
        const QRectF r(0.5, 0.5, image.width() - 1.0, image.height() - 1.0);
        QLinearGradient fill(horizontal ? r.topLeft() : r.topLeft(),
                             horizontal ? r.topRight() : r.bottomLeft());
        // Never pure white: faders treat white pixels as transparent.
        fill.setColorAt(0, active ? QColor(120, 124, 134) : QColor(96, 98, 106));
        fill.setColorAt(0.45, active ? QColor(70, 72, 80) : QColor(54, 55, 61));
        fill.setColorAt(0.55, active ? QColor(46, 47, 53) : QColor(36, 37, 41));
        fill.setColorAt(1, active ? QColor(84, 86, 95) : QColor(66, 67, 74));
        g.setPen(QPen(QColor(10, 10, 12), 1));
        g.setBrush(fill);
        g.drawRoundedRect(r, 2, 2);
        g.setRenderHint(QPainter::Antialiasing, false);
        const QColor grip = active ? kAccent : QColor(230, 230, 232);
        // A cap that travels sideways gets an upright grip: in a 21 x 41 picture it fills columns
        // 9 and 10.
        if (horizontal)
            g.fillRect(QRect(image.width() / 2 - 1, 2, 2, image.height() - 4), grip);
        else
            g.fillRect(QRect(2, image.height() / 2 - 1, image.width() - 4, 2), grip);
    });
}

void KnobScale(QPainter& g, double cx, double cy, double inner, double outer) {
    g.save();
    // Eleven ticks, 32 degrees apart; the step has to land on 0 and 160 for the three major ticks
    // to appear.
    for (int a = -160; a <= 160; a += 32) {
        const bool major = a == -160 || a == 0 || a == 160;
        g.setPen(QPen(major ? QColor(200, 204, 212) : QColor(110, 114, 122), major ? 1.4 : 1.0));
        g.drawLine(Polar(cx, cy, a, inner), Polar(cx, cy, a, major ? outer + 1 : outer));
    }
    g.restore();
}

} // namespace SkinArt
