#pragma once
// The rotary knob: shows one of the 73 knob frames over its backdrop and holds its position
// as an angle in degrees between two limits (0 the centre). A vertical drag turns it two
// degrees a pixel (up raises the angle), a double click puts it back to its reset position,
// and controllers turn and set it. The angle maps to and from the scales 0-127, 0-255,
// 0-512 and 0-N. What a move means is left to the subclasses' hooks (ResetValues sets the
// range and reset angle, MovedAction applies the value). Main thread only.
#include "controls/DrawnCanvas.h"
#include "roles/rack/Rack.h"

#include <array>
#include <cstdint>

class Twister : public DrawnCanvas, public RackKnob {
public:
    // Reads the desktop's double-click interval once.
    explicit Twister(QWidget* parent = nullptr);

    // The frame for an angle: frame k shows 5k - 180 degrees; always within 0-72.
    static int FrameFor(double angle);
    static constexpr int kFrameX = 15;     // frame's left edge, control pixels
    static constexpr int kFrameAbove = 40; // frame's top edge: this far above the bottom
    static constexpr int kHitX = 27;       // centre of the circle a press must land in
    static constexpr int kHitY = 23;
    static constexpr int kHitRadius = 15;
    static constexpr int kDoubleClickSlop = 5; // pixels between two mouse-ups, each axis

    int64_t lastY = 0;    // drag reference, control pixels (controllers move it too)
    double Angle = 0;     // degrees, 0 the centre
    double lastAngle = 0; // the angle last reported or set
    bool MovingTwister = false;
    int lastImageNo = 0; // frame last drawn
    int imageNo = 0;     // frame of the latest draw
    int minAngle = 0;    // degrees
    int maxAngle = 0;
    int64_t lastClickTicks = 0; // the last mouse-up that was no double click, ticks (1/60 s)
    int lastClickX = 0;
    int lastClickY = 0;
    double DoubleClickTime = 0;  // ticks
    bool TwisterIsActive = true; // grey "on" frames, else grey "off"

    // Draws the frame for the angle when it differs from the one last drawn.
    virtual void DrawDetails();
    // Draws the frame for the angle.
    virtual void ForceDrawDetails();
    // A drag step to vertical position y.
    void MovedTwister(int64_t y);
    // Turns the angle by the distance from lastY to y and keeps it within the limits.
    void SetAngle(int64_t y);
    // Sets the range and the reset position.
    virtual void ResetValues() {}
    // Applies the knob's value.
    void MovedAction() override {}
    // Shows a deck's new track (EQ knobs); other knobs show no track.
    void CurrentMovieHasChanged() override {}

    // Turns the knob as a drag of `amount` pixels downwards would (positive lowers it).
    void AutoMoveTwisterByAmount(int amount) override;
    // Sets the angle to a fraction (0..1) of the range; the angle stays within the limits.
    void AutoSetTwister(double fraction, bool runAction) override;
    // Sets the angle from a value in 0..N and applies it; N = 0 changes nothing.
    void AutoSetPosition0ToN(int value, int N) override;
    void AutoSetPosition0To127(int value) { AutoSetPosition0ToN(value, 127); }
    void AutoSetPosition0To255(int value) { AutoSetPosition0ToN(value, 255); }

    // The angle as a value in 0..N (a range of no span reads 0).
    int knobVal0toN(int N) const override;
    int knobVal0to127() const { return knobVal0toN(127); }
    int knobVal0to255() const override { return knobVal0toN(255); }
    int knobVal0to512() const override { return knobVal0toN(512); } // 256 at the centre

protected:
    // The frame set drawn from.
    virtual const std::array<QImage, 73>& Frames() const;
    void Open() override; // the range and reset position, then the first frame
    void Event_Paint() override;
    bool Event_MouseDown(int x, int y, MacModifiers::Keys keys) override;
    void Event_MouseDrag(int x, int y, MacModifiers::Keys keys) override;
    void Event_MouseUp(int x, int y, MacModifiers::Keys keys) override;

private:
    void DrawFrame();
    // The angle within the limits (a NaN angle becomes the lower limit).
    double Limited(double angle) const;
    double Span() const; // degrees
};
