#pragma once
// The drawing vocabulary of the program's dark skin: brushed panels, an LCD with
// seven-segment digits, LEDs, knobs, fader caps and buttons. Sizes in pixels.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>

#include <functional>

namespace SkinArt {

// The LCD's glass and its segments; digit pictures use the same glass as the decks'
// backdrops, so a digit drawn over the LCD leaves no seam.
inline const QColor kLcdGlass{10, 22, 24};
inline const QColor kLcdLit{96, 226, 255};
inline const QColor kLcdUnlit{22, 44, 48};
inline const QColor kPanelTop{46, 48, 53};
inline const QColor kPanelBottom{28, 29, 33};
inline const QColor kAccent{255, 150, 40};
inline const QColor kLabel{170, 174, 182};

// A painter with antialiasing over the image.
void Paint(QImage& image, const std::function<void(QPainter&)>& draw);
// A brushed dark panel filling the rectangle.
void Panel(QPainter& g, const QRectF& r);
// A recessed LCD window.
void Lcd(QPainter& g, const QRectF& r);
// A recessed slot (fader track).
void Slot(QPainter& g, const QRectF& r);
// Seven-segment glyph in the rectangle: "0"-"9", "-" (minus), " " (blank).
void SevenSegment(QPainter& g, const QRect& r, QChar glyph, int verticalWidth);
// Text in DejaVu Sans of that pixel size, centred in the rectangle.
void Text(QPainter& g, const QRectF& r, const QString& text, int pixelSize, const QColor& colour,
          bool bold = true, Qt::Alignment align = Qt::AlignCenter);
// A round light of the image's size: lit in `colour`, or unlit.
void Led(QImage& image, const QColor& colour, bool lit, bool disabled = false);
// A push button: raised when up, pressed in and lit when down; `glyph` draws its sign.
void Button(QImage& image, bool down, const QColor& lightColour,
            const std::function<void(QPainter&, const QRectF&, const QColor&)>& glyph);
// A knob frame turned to angleDegrees (0 up, negative to the left).
void KnobFrame(QImage& image, double angleDegrees, const QColor& cap, QRgb pointer, bool active);
// A fader cap across the image, with a grip line along its middle.
void FaderCap(QImage& image, bool horizontal, bool active);
// The scale around a knob centred at (cx, cy): ticks from -160 to +160 degrees.
void KnobScale(QPainter& g, double cx, double cy, double inner, double outer);

} // namespace SkinArt
