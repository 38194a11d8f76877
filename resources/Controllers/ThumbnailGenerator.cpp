// Draws the shipped controller bundles' pictures: 64x64.tif and 64x64_mask.tif in each
// bundle's Resources folder (the mask black where the picture shows, white around it).
// Usage: quendal-thumbnail-generator <Controllers folder>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>

namespace {

constexpr int kSize = 64;

// The outline of a computer keyboard: a slab with three rows of keys and a space bar.
void DrawKeyboard(QPainter& painter, const QColor& body, const QColor& keys) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(body);
    painter.drawRoundedRect(QRectF(2, 16, 60, 34), 5, 5);
    painter.setBrush(keys);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 8 - (row == 2 ? 1 : 0); ++column)
            painter.drawRoundedRect(QRectF(6 + column * 6.8 + row * 2, 20 + row * 7, 5, 5), 1, 1);
    painter.drawRoundedRect(QRectF(18, 41, 28, 5), 1, 1);
}

// The outline of a mouse: a rounded body, its two buttons split by a line, and a wheel.
void DrawMouse(QPainter& painter, const QColor& body, const QColor& keys) {
    QPainterPath outline;
    outline.addRoundedRect(QRectF(16, 4, 32, 56), 16, 16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(body);
    painter.drawPath(outline);
    // The buttons' lines stay inside the body, so the mask is the body alone.
    painter.setClipPath(outline);
    painter.setPen(QPen(keys, 2));
    painter.drawLine(QPointF(16, 26), QPointF(48, 26));
    painter.drawLine(QPointF(32, 4), QPointF(32, 26));
    painter.setPen(Qt::NoPen);
    painter.setBrush(keys);
    painter.drawRoundedRect(QRectF(29.5, 10, 5, 10), 2.5, 2.5);
}

QImage Draw(const std::function<void(QPainter&, const QColor&, const QColor&)>& draw, bool mask) {
    QImage image(kSize, kSize, QImage::Format_RGB32);
    image.fill(mask ? Qt::white : QColor(0x20, 0x20, 0x24));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (mask)
        draw(painter, Qt::black, Qt::black);
    else
        draw(painter, QColor(0x3c, 0x3f, 0x46), QColor(0xd8, 0xdc, 0xe4));
    return image;
}

bool Write(const QString& resources,
           const std::function<void(QPainter&, const QColor&, const QColor&)>& draw) {
    return Draw(draw, false).save(resources + QStringLiteral("/64x64.tif"), "TIFF") &&
           Draw(draw, true).save(resources + QStringLiteral("/64x64_mask.tif"), "TIFF");
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <Controllers folder>\n", argv[0]);
        return 2;
    }
    const QString controllers = QString::fromLocal8Bit(argv[1]);
    const bool written =
        Write(controllers + QStringLiteral("/Keyboard.plugin/Contents/Resources"), DrawKeyboard) &&
        Write(controllers + QStringLiteral("/Mouse.plugin/Contents/Resources"), DrawMouse);
    if (!written) {
        std::fprintf(stderr, "The pictures could not be written (is Qt's TIFF plug-in installed?)\n");
        return 1;
    }
    return 0;
}
