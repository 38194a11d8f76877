// The deck's time display: minutes, seconds and hundredths with a minus sign in front.
#include "audio/environment/ModAmbiro.h"
#include "controls/ModGraphics.h"
#include "controls/SkinPictures.h"
#include "deck/DeckDigits.h"
#include "deck/QuendalF.h"

#include <algorithm>

namespace {

enum TimeModes { kElapsed = 0, kRemaining = 1, kTotalElapsed = 2, kTotalRemaining = 3 };

// Where the display's pieces stand in one layout; digits indexed 1-7.
struct TimeLayout {
    std::array<QPoint, 8> digits;
    QPoint colon;
    QPoint point;
};

const TimeLayout kNormal{
    {QPoint(), {202, 31}, {211, 31}, {221, 31}, {233, 31}, {243, 31}, {255, 33}, {264, 33}},
    {231, 35},
    {253, 43}};
const TimeLayout kMinimised{
    {QPoint(), {281, 6}, {290, 6}, {300, 6}, {312, 6}, {322, 6}, {334, 8}, {343, 8}}, {309, 10}, {332, 18}};

constexpr int kMinusDark = 12, kMinusLit = 13;

const QImage& DigitPicture(int position, int value) {
    if (position == 1)
        return ModGraphics::SmallNumArr[size_t(value == 1 ? kMinusLit : kMinusDark)];
    if (position >= 6)
        return ModGraphics::VSmallNumArr[size_t(value)];
    return ModGraphics::SmallNumArr[size_t(value)];
}

} // namespace

double QuendalF::TrackEnd(const CDPlayerTrack& track) const {
    // A file cut short (a broken download) whose header still states its whole length is
    // stored with that length, but its movie ends where its sound ends: the deck stops there,
    // and a display counting on to the stored end would count down over silence.
    const double stored = double(track.Duration());
    const double sound = ModAmbiro::CheckedAmbiro().GetDuration(Deck());
    return sound > 0 && sound < stored ? sound : stored;
}

void QuendalF::DrawTime(bool force) {
    if (!MovieIsLoaded()) {
        Tell(QStringLiteral("ClearTime"));
        return;
    }
    const std::shared_ptr<CDPlayerTrack> track = CurrentTrack();
    if (!track || props.LockedWhilstLoading)
        return;
    AMB_Base& env = ModAmbiro::CheckedAmbiro();
    const double position = env.GetPosition(Deck());
    // The stored duration, as the track list's totals use it, unless the sound ends first.
    const double remaining = std::max(0.0, TrackEnd(*track) - position);
    double t = 0;
    switch (props.TimeMode) {
    case kElapsed:
        t = position;
        break;
    case kRemaining:
        t = remaining;
        break;
    case kTotalElapsed:
        t = position + props.PreviousTracksDuration;
        break;
    case kTotalRemaining:
        t = remaining + props.RemainingTracksDuration;
        break;
    default:
        break;
    }
    const bool minusLit = props.TimeMode == kRemaining || props.TimeMode == kTotalRemaining;
    const std::array<int, 8> digits = DeckDigits::TimeDigits(t, minusLit);

    if (!Hidden()) {
        const TimeLayout& layout = Minimised() ? kMinimised : kNormal;
        DrawPicture(SkinPictures::Named(QStringLiteral("colonon")), layout.colon.x(), layout.colon.y());
        DrawInto(QRect(layout.point, QSize(1, 1)), [&](QPainter& g) {
            g.setPen(QColor(255, 255, 255));
            g.drawLine(layout.point, layout.point);
        });
        for (int i = 1; i <= 7; ++i) {
            int& lastDrawn = props.LastDrawnTimeDigits[size_t(i)];
            if (!force && digits[size_t(i)] == lastDrawn)
                continue;
            DrawPicture(DigitPicture(i, digits[size_t(i)]), layout.digits[size_t(i)].x(),
                        layout.digits[size_t(i)].y());
            lastDrawn = digits[size_t(i)];
        }
    }
    QVariantList values;
    for (int i = 1; i <= 7; ++i)
        values << QStringLiteral("inTimeDigits%1").arg(i) << digits[size_t(i)];
    Tell(QStringLiteral("DrawTime"), values);
}
