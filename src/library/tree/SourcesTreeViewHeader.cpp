#include "library/tree/SourcesTreeViewHeader.h"

#include "texts/ModLocalisation.h"

#include <QFontMetrics>

namespace {

constexpr int kTreeExtraWidth = 16; // the tree below is that much wider
constexpr int kTitlePixels = 10;

} // namespace

int SourcesTreeViewHeader::TitleLeft(int width, int titleWidth) {
    return int((width + kTreeExtraWidth) / 2.0 - titleWidth / 2.0);
}

void SourcesTreeViewHeader::Event_Paint() {
    const QString title = ModLocalisation::Text_iTunesSource();
    DrawInto(rect(), [&](QPainter& painter) {
        // Measured in the painter's own font, before the title's size is set.
        const int left = TitleLeft(width(), painter.fontMetrics().horizontalAdvance(title));
        QFont font = painter.font();
        font.setPixelSize(kTitlePixels);
        painter.setFont(font);
        painter.setPen(QColor(187, 187, 187));
        painter.drawText(QPoint(left, 13), title);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(left, 12), title);
    });
}
