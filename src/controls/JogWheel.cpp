#include "controls/JogWheel.h"

#include "audio/environment/ModAmbiro.h"
#include "controls/SkinPictures.h"
#include "core/ModLogging.h"
#include "roles/rack/RackDeckControls.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr int kHoleHitSpan = 24; // the hole's hit box lies strictly between its origin and this far on
constexpr int kIndicatorCentre = 50;
constexpr int kIndicatorFrom = 41; // the ring's white line, radii in pixels
constexpr int kIndicatorTo = 47;

// The finger hole with its mask applied, shared by the four wheels.
const QImage& Hole() {
    static const QImage hole = SkinPictures::Masked(SkinPictures::Named(QStringLiteral("joghole")),
                                                    SkinPictures::Named(QStringLiteral("jogholemask")));
    return hole;
}

// The ring's rate bands off the top: a ring angle (after the clamp) below `below` degrees
// plays at `rate` times, signed by the side; the last band holds up to 120. Below 5 degrees
// the deck plays at its normal speed on either side.
constexpr double kNormalBelow = 5;
struct Band {
    double below;
    JogWheel::ShuttleBand band;
};
constexpr Band kBands[] = {
    {20, {2, "2x"}}, {40, {3, "3x"}}, {60, {4, "4x"}}, {80, {5, "5x"}}, {100, {6, "6x"}},
};
constexpr JogWheel::ShuttleBand kFastest{8, "7x"};

// The sign of the angle's whole part (Sign(int(angle))), without the cast: a controller can
// turn the inner dial past the range of an int.
int SignOfWhole(double angle) {
    return angle <= -1 ? -1 : 1;
}

} // namespace

// --- The rules -------------------------------------------------------------------------

double JogWheel::AngleOf(int x, int y, double previous) {
    const int dx = x - kCentre, dy = y - kCentre;
    if (dx == 0 && dy == 0)
        return previous;
    // Straight below: atan2(+0, negative) is +180, never -180.
    return std::atan2(double(dx), -double(dy)) * 180 / kPi;
}

double JogWheel::InnerDelta(double angle, double last) {
    const int lastSign = SignOfWhole(last);
    if (SignOfWhole(angle) != lastSign && std::abs(angle) > 90)
        return ((180 - std::abs(angle)) + (180 - std::abs(last))) * lastSign;
    return angle - last;
}

double JogWheel::ClampedOuter(double angle) {
    return std::abs(angle) > kMaxOuterAngle ? SignOfWhole(angle) * kMaxOuterAngle : angle;
}

JogWheel::ShuttleBand JogWheel::BandFor(double angle) {
    const double a = std::abs(angle);
    if (a < kNormalBelow)
        return {1, ""};
    ShuttleBand band = kFastest;
    for (const Band& row : kBands)
        if (a < row.below) {
            band = row.band;
            break;
        }
    band.rate *= SignOfWhole(angle);
    return band;
}

bool JogWheel::HitsHole(int x, int y) const {
    const int left = kHoleRest + holeLastX_, top = kHoleRest + holeLastY_;
    return left < x && x < left + kHoleHitSpan && top < y && y < top + kHoleHitSpan;
}

bool JogWheel::HitsRing(int x, int y) {
    const int dx = x - kCentre, dy = y - kCentre;
    const int squared = dx * dx + dy * dy;
    return kRingInner * kRingInner <= squared && squared <= kRingOuter * kRingOuter;
}

// --- Drawing ---------------------------------------------------------------------------

void JogWheel::Open() {
    innerAngle_ = lastInnerAngle_ = outerAngle_ = lastOuterAngle_ = 0;
    movingInnerDial_ = movingOuterDial_ = false;
    DrawDetails();
}

void JogWheel::DrawDetails() {
    const double inner = innerAngle_ / 180 * kPi, outer = outerAngle_ / 180 * kPi;
    const int hx = int(kHoleTravel * std::sin(inner)), hy = int(-kHoleTravel * std::cos(inner));
    QImage buffer(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    buffer.fill(Qt::transparent);
    {
        QPainter g(&buffer);
        g.drawImage(0, 0, Backdrop());
        g.drawImage(kHoleRest + hx, kHoleRest + hy, Hole());
        g.setPen(QColor(255, 255, 255));
        g.drawLine(int(kIndicatorCentre + kIndicatorFrom * std::sin(outer)),
                   int(kIndicatorCentre - kIndicatorFrom * std::cos(outer)),
                   int(kIndicatorCentre + kIndicatorTo * std::sin(outer)),
                   int(kIndicatorCentre - kIndicatorTo * std::cos(outer)));
    }
    holeLastX_ = hx;
    holeLastY_ = hy;
    DrawInto(QRect(0, 0, kSize, kSize), [&](QPainter& g) {
        g.setCompositionMode(QPainter::CompositionMode_Source);
        g.drawImage(0, 0, buffer);
    });
}

// --- The deck ----------------------------------------------------------------------------

RackDeck& JogWheel::TheDeck() const {
    return ModPrefs::CheckedRack().Checked<RackDeck>(RackControls::CDPlayer, Deck());
}

RackJoggedDeck& JogWheel::Jogged() const {
    return ModPrefs::CheckedRack().Checked<RackJoggedDeck>(RackControls::CDPlayer, Deck());
}

bool JogWheel::DeckLocked() const {
    return TheDeck().LockedWhilstLoading();
}

// --- Mouse -------------------------------------------------------------------------------

bool JogWheel::Event_MouseDown(int x, int y, MacModifiers::Keys) {
    if (!ModPrefs::myRack() || DeckLocked())
        return false;
    // A press changes nothing yet: the first drag step does.
    if (HitsHole(x, y))
        movingInnerDial_ = true;
    else if (HitsRing(x, y))
        movingOuterDial_ = true;
    else
        return false;
    lastX_ = x;
    lastY_ = y;
    return true;
}

void JogWheel::Event_MouseDrag(int x, int y, MacModifiers::Keys) {
    if (!ModPrefs::myRack() || DeckLocked())
        return;
    if (movingInnerDial_)
        MovedInnerDial(x, y);
    else if (movingOuterDial_)
        MovedOuterDial(x, y);
}

void JogWheel::Event_MouseUp(int, int, MacModifiers::Keys) {
    JogWheelStop();
}

bool JogWheel::TakePoint(int x, int y, double& angle) {
    if (!ModPrefs::myRack() || (x == lastX_ && y == lastY_))
        return false;
    angle = AngleOf(x, y, angle);
    lastX_ = x;
    lastY_ = y;
    return true;
}

void JogWheel::MovedInnerDial(int x, int y) {
    if (!TakePoint(x, y, innerAngle_) || innerAngle_ == lastInnerAngle_)
        return;
    DrawDetails();
    InnerDialTurned();
}

void JogWheel::MovedOuterDial(int x, int y) {
    // Compared before the clamp: a pointer beyond 120 degrees keeps acting on the deck.
    if (!TakePoint(x, y, outerAngle_) || outerAngle_ == lastOuterAngle_)
        return;
    OuterDialTurned(true);
}

// --- Controllers -------------------------------------------------------------------------

void JogWheel::AutoMoveInnerDial(int amount) {
    if (!ModPrefs::myRack())
        return;
    innerAngle_ += amount;
    // One wrap only: a turn of more than a full circle counts as its remainder past one.
    if (innerAngle_ < -180)
        innerAngle_ += 360;
    else if (innerAngle_ > 180)
        innerAngle_ -= 360;
    DrawDetails();
    InnerDialTurned();
}

void JogWheel::AutoMoveOuterDialToPosition(int position) {
    if (!ModPrefs::myRack())
        return;
    movingOuterDial_ = true;
    outerAngle_ = position;
    OuterDialTurned(false);
}

void JogWheel::AutoMoveOuterDialByAmount(int amount) {
    if (!ModPrefs::myRack())
        return;
    movingOuterDial_ = true;
    outerAngle_ += amount;
    OuterDialTurned(false);
}

// --- The steps every turn ends with -------------------------------------------------------

void JogWheel::InnerDialTurned() {
    const double delta = InnerDelta(innerAngle_, lastInnerAngle_);
    if (ModAmbiro::CheckedAmbiro().MovieIsLoaded(Deck())) {
        // The first turn only starts the stutter, where the deck is.
        if (TheDeck().IsStuttering())
            Jogged().MoveStutterByAmount(delta / kDegreesPerSecond);
        else
            Jogged().SetIsStuttering();
    }
    lastInnerAngle_ = innerAngle_;
}

void JogWheel::OuterDialTurned(bool logBand) {
    outerAngle_ = ClampedOuter(outerAngle_);
    DrawDetails();
    if (!ModAmbiro::CheckedAmbiro().MovieIsLoaded(Deck()) || TheDeck().IsStuttering())
        return;
    const ShuttleBand band = BandFor(outerAngle_);
    Jogged().SetCurrentPitchBoost(band.rate);
    if (logBand && *band.label)
        ModLogging::LogInfoEvent(QString::fromLatin1(band.label));
    TheDeck().SetTempo(0.0);
    lastOuterAngle_ = outerAngle_;
}

void JogWheel::JogWheelStop() {
    if (!ModPrefs::myRack())
        return;
    if (movingInnerDial_) {
        movingInnerDial_ = false;
        return;
    }
    if (!movingOuterDial_)
        return;
    movingOuterDial_ = false;
    outerAngle_ = lastOuterAngle_ = 0;
    Jogged().SetCurrentPitchBoost(0);
    TheDeck().SetTempo(0.0);
    DrawDetails();
    ModAmbiro::CheckedAmbiro().SyncPosition(Deck());
}
