#include "core/AppLogo.h"

#include <QPainter>

namespace AppLogo {

const QImage& Picture64x64() {
    // An image, not a pixmap: it may outlive the application object at exit.
    static const QImage picture = [] {
        QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // A record seen from above: dark disc, lighter label, spindle hole.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(30, 30, 36));
        painter.drawEllipse(QRectF(2, 2, 60, 60));
        painter.setBrush(QColor(64, 140, 220));
        painter.drawEllipse(QRectF(20, 20, 24, 24));
        painter.setBrush(QColor(240, 240, 240));
        painter.drawEllipse(QRectF(29, 29, 6, 6));
        painter.end();
        return image;
    }();
    return picture;
}

} // namespace AppLogo
