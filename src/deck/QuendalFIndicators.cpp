// The deck's lights and mode read-outs, and the two mode setters.
#include "audio/environment/ModAmbiro.h"
#include "controls/SkinPictures.h"
#include "deck/QuendalF.h"
#include "prefs/ModPrefs.h"

namespace {

const QPoint kCueLight{303, 107}, kCueLightMinimised{394, 4};
const QPoint kPlayLight{367, 107}, kPlayLightMinimised{433, 4};
// The pitch lock light has no place in the minimised layout, so its drawing is skipped there.
const QPoint kPitchLockLight{366, 16};
constexpr int kReadOutTop = 12;

// One row per mode, the pictures from left to right; the last row also serves any other value.
struct ReadOut {
    // Column i of every row is drawn at x[i], so the order within a row must match these
    // positions.
    std::array<int, 4> x;
    std::array<std::array<const char*, 4>, 4> rows;
};

// The row number is the time mode: 0 elapsed, 1 remaining, 2 total elapsed, 3 total remaining. The
// total modes light the same word as 0 and 1, plus the dot picture just left of it.
const ReadOut kTimeModeReadOut{{214, 220, 244, 250},
                               {{{"tdotoff", "remainoff", "tdotoff", "elapsedon"},
                                 {"tdotoff", "remainon", "tdotoff", "elapsedoff"},
                                 {"tdotoff", "remainoff", "tdoton", "elapsedon"},
                                 {"tdoton", "remainon", "tdotoff", "elapsedoff"}}}};
const ReadOut kPlayModeReadOut{{129, 150, 167, 184},
                               {{{"singleon", "contoff", "loopoff", "nextoff"},
                                 {"singleoff", "conton", "loopoff", "nextoff"},
                                 {"singleoff", "contoff", "loopon", "nextoff"},
                                 {"singleoff", "contoff", "loopoff", "nexton"}}}};

bool IsMode(int value) {
    return value >= 0 && value <= 3;
}

} // namespace

// As in the other draw methods here, a hidden deck skips only the picture; the state is still sent
// through Tell.
void QuendalF::DrawCueLED() {
    if (!Hidden()) {
        const QPoint at = Minimised() ? kCueLightMinimised : kCueLight;
        DrawPicture(SkinPictures::Named(props.IsCued ? QStringLiteral("redledon") : QStringLiteral("ledoff")),
                    at.x(), at.y());
    }
    Tell(QStringLiteral("SetCueLight"), {QStringLiteral("inState"), props.IsCued});
}

void QuendalF::DrawPlayLED() {
    // Playing lights it steadily. Paused or stuttering, it follows the flash flag, so each flip of
    // that flag needs another call to show. In any other state it is dark.
    const bool lit = props.IsPlaying || ((props.IsPaused || props.IsStuttering) && props.PlayPauseLEDFlashOn);
    if (!Hidden()) {
        const QPoint at = Minimised() ? kPlayLightMinimised : kPlayLight;
        DrawPicture(SkinPictures::Named(lit ? QStringLiteral("greenledon") : QStringLiteral("ledoff")),
                    at.x(), at.y());
    }
    Tell(QStringLiteral("SetPlayLight"), {QStringLiteral("inState"), lit});
}

void QuendalF::DrawPitchLockLED() {
    if (!Hidden() && !Minimised()) {
        // A lock that is on shows green whatever the preference says; the preference only chooses
        // between the off and the disabled picture.
        const QString picture = props.PitchLockOn                      ? QStringLiteral("greenledon")
                                : ModPrefs::PrefsPitchLockUsePitchLock ? QStringLiteral("ledoff")
                                                                       : QStringLiteral("leddisabled");
        DrawPicture(SkinPictures::Named(picture), kPitchLockLight.x(), kPitchLockLight.y());
    }
    Tell(QStringLiteral("SetPitchLockLight"), {QStringLiteral("inState"), props.PitchLockOn});
}

namespace {

void DrawReadOut(QuendalF& deck, const ReadOut& readOut, int mode) {
    // The range test must come before the cast: -1 as size_t would index far outside the rows,
    // whereas here -1 or 7 picks row 3.
    const auto& row = readOut.rows[size_t(IsMode(mode) ? mode : 3)];
    for (size_t i = 0; i < 4; ++i)
        deck.DrawPicture(SkinPictures::Named(QString::fromLatin1(row[i])), readOut.x[i], kReadOutTop);
}

} // namespace

void QuendalF::DrawTimeMode() {
    if (!Hidden() && !Minimised())
        DrawReadOut(*this, kTimeModeReadOut, props.TimeMode);
    // The mode goes out as stored, even a value for which the picture fell back to the last row.
    Tell(QStringLiteral("SetTimeModeIndicator"), {QStringLiteral("inTimeMode"), props.TimeMode});
}

void QuendalF::DrawPlayMode() {
    if (!Hidden() && !Minimised())
        DrawReadOut(*this, kPlayModeReadOut, props.PlayMode);
    Tell(QStringLiteral("SetPlayModeIndicator"), {QStringLiteral("inPlayMode"), props.PlayMode});
}

void QuendalF::SetPlayMode(int mode) {
    // A mode the end of track does not know would show one thing and do another: refused,
    // and the mode in force shown and sent again.
    if (IsMode(mode))
        props.PlayMode = mode;
    DrawPlayMode();
}

void QuendalF::SetTimeMode(int mode) {
    if (IsMode(mode))
        props.TimeMode = mode;
    DrawTimeMode();
    // The new mode changes which time is shown, and true repaints all seven digits, even those
    // equal to the last drawn. Without a movie, DrawTime would send ClearTime instead.
    if (MovieIsLoaded())
        DrawTime(true);
}
