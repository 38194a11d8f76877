/*
 * Paints the area by tiling the two rail pictures down its height and laying the shadow over the
 * top of both edges. The rails are drawn first, as the shadow has to darken them.
 */
#include "rack/devices/RackBackgroundFiller.h"

#include "controls/RackGeometry.h"
#include "controls/SkinPictures.h"

void RackBackgroundFiller::Open() {
    // The store applies "<name>_mask" as the picture's transparency.
    shadow_ = SkinPictures::Named(QStringLiteral("rack_background_shadow"));
}

void RackBackgroundFiller::DrawRail(const QImage& rail, int x) {
    if (rail.height() <= 0)
        return;
    // With a rail 100 rows high and a top of 250, drawing starts at source row 50. The remainder
    // of a negative top is negative in C++, so the height is added to bring it into range.
    int sourceY = RackGeometry::Top(*this) % rail.height();
    if (sourceY < 0)
        sourceY += rail.height();
    for (int y = 0; y < height();) {
        const int rows = std::min(rail.height() - sourceY, height() - y);
        DrawPicturePart(rail, x, y, 0, sourceY, rail.width(), rows);
        y += rows;
        sourceY = 0;
    }
}

void RackBackgroundFiller::Event_Paint() {
    const QImage left = SkinPictures::Named(QStringLiteral("rack_background_left"));
    const QImage right = SkinPictures::Named(QStringLiteral("rack_background_right"));
    DrawRail(left, 0);
    DrawRail(right, width() - right.width());
    DrawPicture(shadow_, 0, 0);
    DrawPicture(shadow_, width() - shadow_.width(), 0);
}
