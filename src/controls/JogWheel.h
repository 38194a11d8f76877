#pragma once
// A deck's jog wheel ("CDJogWheel" 1-4; its index is its deck's), 101 x 101 pixels, in two
// parts. The inner dial, turned by its finger hole, stutters a deck that does not stutter
// yet and then moves its stutter point one second per 250 degrees, clockwise forwards; it
// stays where it is left. The outer ring is a spring-loaded shuttle: held off the top it
// plays a playing deck at 2, 3, 4, 5, 6 or 8 times its speed (backwards on the left), stops
// at +-120 degrees and springs back to the top, and the deck to its tempo, when released.
// Controllers turn both parts through the Auto* operations and JogWheelStop.
//
// Angles are degrees clockwise from 12 o'clock (0 up, 90 right, 180 down, -90 left) about
// the centre (51, 51); control y grows downwards. Main thread only.
#include "controls/DrawnCanvas.h"
#include "roles/rack/Rack.h"

class RackJoggedDeck;

class JogWheel : public DrawnCanvas, public RackJogWheel {
public:
    static constexpr int kSize = 101;      // the control's width and height, pixels
    static constexpr int kCentre = 51;     // centre of angles and of the ring, both axes
    static constexpr int kRingInner = 39;  // the ring takes presses from this distance ...
    static constexpr int kRingOuter = 51;  // ... to this one, both inclusive
    static constexpr int kHoleRest = 39;   // the hole picture's top-left corner at rest, both axes
    static constexpr int kHoleTravel = 22; // radius of the hole's travel
    static constexpr double kMaxOuterAngle = 120;
    static constexpr double kDegreesPerSecond = 250; // of the inner dial, per second of stutter move

    using DrawnCanvas::DrawnCanvas;

    // --- State ---------------------------------------------------------------------------
    bool MovingInnerDial() const override { return movingInnerDial_; }
    bool MovingOuterDial() const override { return movingOuterDial_; }
    double innerAngle() const { return innerAngle_; }
    double lastInnerAngle() const { return lastInnerAngle_; }
    double outerAngle() const override { return outerAngle_; }
    double lastOuterAngle() const { return lastOuterAngle_; }
    // The hole's offset from its rest place as last drawn, pixels (-22..22 each).
    int holeLastX() const { return holeLastX_; }
    int holeLastY() const { return holeLastY_; }

    // --- Operations (each does nothing without a rack) ---------------------------------------
    // Turns the inner dial by `amount` degrees, clockwise positive.
    void AutoMoveInnerDial(int amount) override;
    // Holds the ring at `position` degrees.
    void AutoMoveOuterDialToPosition(int position) override;
    // Holds the ring and turns it by `amount` degrees.
    void AutoMoveOuterDialByAmount(int amount) override;
    // Lets go: a held inner dial just stays; else a held ring springs back to the top and
    // the deck returns to its tempo, its cue movie put back in step.
    void JogWheelStop() override;

    // --- The rules, for the operations and their tests ---------------------------------------
    // The angle of the point (x, y); the centre itself has none and gives `previous`.
    static double AngleOf(int x, int y, double previous);
    // The inner dial's turn from `last` to `angle`, degrees clockwise: a change of sign that
    // ends beyond 90 degrees is taken as a crossing at the bottom.
    static double InnerDelta(double angle, double last);
    // The ring's angle held within +-120 degrees.
    static double ClampedOuter(double angle);
    // The playback rate for a ring angle within +-120 (1 near the top on either side) and
    // the label the mouse logs for it (empty near the top).
    struct ShuttleBand {
        double rate;
        const char* label;
    };
    static ShuttleBand BandFor(double angle);
    // Whether a press at (x, y) takes the finger hole (as last drawn) or the ring.
    bool HitsHole(int x, int y) const;
    static bool HitsRing(int x, int y);

protected:
    // Puts the wheel at rest with both angles 0 and draws it.
    void Open() override;
    void Event_Paint() override { DrawDetails(); }
    bool Event_MouseDown(int x, int y, MacModifiers::Keys keys) override;
    void Event_MouseDrag(int x, int y, MacModifiers::Keys keys) override;
    void Event_MouseUp(int x, int y, MacModifiers::Keys keys) override;

private:
    // Composes backdrop, hole and ring line in a fresh picture and copies it in one draw.
    void DrawDetails();
    // Mouse steps: act only when the pointer moved and the angle changed.
    void MovedInnerDial(int x, int y);
    void MovedOuterDial(int x, int y);
    // A drag step's point, taken as `angle`'s new value; false when the pointer did not move
    // (or there is no rack) and nothing was taken.
    bool TakePoint(int x, int y, double& angle);
    // The steps every turn of the inner dial or the ring ends with.
    void InnerDialTurned();
    void OuterDialTurned(bool logBand);
    int Deck() const { return ControlIndex(); }
    // The deck, while the rack exists.
    RackDeck& TheDeck() const;
    RackJoggedDeck& Jogged() const;
    bool DeckLocked() const;

    int lastX_ = 0, lastY_ = 0; // pointer position last taken, control pixels
    int holeLastX_ = 0, holeLastY_ = 0;
    double innerAngle_ = 0, lastInnerAngle_ = 0; // degrees, -180..180
    double outerAngle_ = 0, lastOuterAngle_ = 0; // degrees, -120..120 after each step
    bool movingInnerDial_ = false;               // the mouse holds the finger hole
    bool movingOuterDial_ = false;               // the ring is held, by the mouse or a controller
};
