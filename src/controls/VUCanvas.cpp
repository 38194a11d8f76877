#include "controls/VUCanvas.h"

#include "controls/SkinPictures.h"
#include "core/time/Clock.h"

#include <QPainter>

#include <algorithm>
#include <array>

namespace {

constexpr int kPeakHoldTicks = 120; // two seconds

const QImage& Unlit() {
    static const QImage picture = SkinPictures::Named(QStringLiteral("VUCanvasRC_Backdrop"));
    return picture;
}

const QImage& Lit() {
    static const QImage picture = SkinPictures::Named(QStringLiteral("vufull"));
    return picture;
}

} // namespace

void VUCanvas::Open() {
    orientation = 1;
    peakDuration = kPeakHoldTicks;
    peakHold = true;
}

int VUCanvas::LitRows(int level) {
    // Whole rows, the fraction dropped; an even count is one less, so the bar and its
    // marker always end on the same row parity.
    const int lit = int(double(level) / 255.0 * 100.0);
    return lit % 2 == 0 ? lit - 1 : lit;
}

QColor VUCanvas::ColorTable(int rows, int height) {
    static const std::array<QColor, 9> kBands = {
        QColor(0, 255, 0),   QColor(63, 255, 0),  QColor(95, 255, 0),
        QColor(111, 255, 0), QColor(127, 255, 0), QColor(191, 255, 0),
        QColor(255, 255, 0), QColor(255, 191, 0), QColor(255, 0, 0)};
    if (rows == 0)
        return QColor(60, 60, 60);
    if (rows < 0 || rows > height)
        return QColor(0, 0, 0);
    // Nine bands of height / 9 rows; the last takes the rows the division leaves over.
    const int band = height / 9;
    const size_t last = kBands.size() - 1;
    return band == 0 ? kBands[last] : kBands[std::min(size_t((rows - 1) / band), last)];
}

void VUCanvas::VUScale(int level) {
    const int lit = LitRows(level);
    const int64_t now = Clock::Current().Ticks();
    if (peakLevel_ < lit) {
        peakLevel_ = lit;
        peakTime = now + peakDuration;
    } else if (peakTime < now) {
        peakLevel_ = lit;
    }
    // One pass over the column: the unlit part covers exactly the rows the lit part leaves,
    // so together they overwrite the last marker without clearing first.
    DrawInto(QRect(kFirstColumn, 0, kColumns, kRows), [&](QPainter& g) {
        g.setCompositionMode(QPainter::CompositionMode_Source);
        const int litTop = std::max(kRows - lit, 0);
        if (litTop > 0)
            g.drawImage(kFirstColumn, 0, Unlit(), kFirstColumn, 0, kColumns, std::min(litTop, kRows));
        if (litTop < kRows)
            g.drawImage(kFirstColumn, litTop, Lit(), kFirstColumn, litTop, kColumns, kRows - litTop);
        // The marker: the peak's row, then two rows lower the colour of the peak less two.
        for (const int rows : {peakLevel_, peakLevel_ - 2}) {
            const int row = kRows - rows;
            if (row >= 0 && row < kRows)
                g.fillRect(kFirstColumn, row, kColumns, 1, ColorTable(rows));
        }
    });
}
