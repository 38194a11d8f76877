#pragma once
// The base of every drawn fader: a knob picture moved along one axis over the backdrop.
// Positions are in Z, pixels along the axis from the left (horizontal) or top (vertical)
// edge to the knob picture's leading edge. The value reads on 0..N (N at minZ, falling
// towards maxZ) and on -1000..1000 (-1000 at minZ). The mouse grabs the knob or makes it
// jump to a click; controllers move it by pixels, set it absolutely, centre it, throw it to
// an end, save and restore it. In precise mode the -1000..1000 value is held apart from
// the pixel position and moves in steps finer than a pixel. Subclasses give the knob
// picture, the limits and the reaction to a move. Main thread only.
#include "controls/DrawnCanvas.h"
#include "roles/rack/Rack.h"

#include <cstdint>

class GenericSlider : public DrawnCanvas, public virtual RackSlider {
public:
    using DrawnCanvas::DrawnCanvas;

    int orientation = 0; // 0 horizontal, 1 vertical: set at opening from the shape
    QImage knobPic;
    int canvasZ = 0; // the control's length along the axis
    int knobZ = 0;   // the knob picture's length along the axis
    int minZ = 0;    // knob positions, pixels
    int maxZ = 0;
    QImage gBuffer;      // the last drawing, composed off screen
    int lastZ = 0;       // where the knob stands
    int knobOffsetZ = 0; // during a mouse move: pointer minus knob position
    int centreZ = 0;     // the detent
    int savedZ = 0;
    double CurrentPreciseValue = 0; // the -1000..1000 value in precise mode
    double PreciseMoveUnitSize = 0; // what one precise step adds
    double CentrePreciseValue = 0;  // the -1000..1000 reading at centreZ
    double MinPreciseValue = 0;
    double MaxPreciseValue = 0;
    bool LastActionWasPrecise = false; // precise mode

    // Sets knobPic; every concrete fader must.
    virtual void SetKnobPic() {}
    // Sets the limits, the centre, the starting position and the precise bounds.
    virtual void InitialiseValues();
    // Draws backdrop and knob at z into a fresh picture and shows it in one draw.
    virtual void DrawKnob(int z);
    virtual int knobX(int z) const;
    virtual int knobY(int z) const;
    // The knob position a pointer coordinate implies.
    virtual int absoluteZ(int coordinate) const { return coordinate - knobOffsetZ; }
    virtual int rangeZ() const { return maxZ - minZ; }
    // Passes the new value on.
    virtual void MovedAction() {}
    virtual void MouseDownAction(int, int) {}
    virtual void MouseUpAction(int, int) {}

    // Controllers' moves. Relative moves, jumps and the absolute setters keep the knob
    // within minZ..maxZ.
    void AutoMoveKnobByAmount(int amount) override; // pixels towards maxZ
    void AutoCentre() override;
    void SavePosition() override { savedZ = lastZ; }
    void LoadPosition() override;
    virtual void AutoMoveKnobToPosition(int coordinate); // centres the knob on a pointer coordinate
    void AutoMoveKnobToMinimum() override;
    void AutoMoveKnobToMaximum() override;
    // Places the knob at value/N of the travel from minZ (the value kept within 0..N);
    // N = 0 changes nothing.
    void AutoSetPosition0ToN(int value, int N) override;
    virtual void AutoSetPosition0To127(int value) { AutoSetPosition0ToN(value, 127); }
    virtual void AutoSetPosition0To255(int value) { AutoSetPosition0ToN(value, 255); }
    void MovePrecisely(int steps) override;
    void AutoSetPosition1000To1000(int value) override;

    // Readings. A fader with no travel reads the scale's minimum.
    int knobVal0toN(int N) const override;
    virtual int knobVal0to127() const { return knobVal0toN(127); }
    virtual int knobVal0to255() const { return knobVal0toN(255); }
    int knobVal1000to1000() const override;
    // Where the precise value puts the knob; without a precise scale, where it stands.
    virtual int preciseZ() const;

protected:
    void Open() override;
    void Event_Paint() override { DrawKnob(lastZ); }
    bool Event_MouseDown(int x, int y, MacModifiers::Keys keys) override;
    void Event_MouseDrag(int x, int y, MacModifiers::Keys keys) override;
    void Event_MouseUp(int x, int y, MacModifiers::Keys keys) override;

private:
    // Moves to z, or to the end it passes when coming from inside; 64-bit so that no
    // amount wraps. False when z lies beyond an end the knob is already past.
    bool MoveWithinLimits(int64_t z);
    // Sets the precise value within its bounds and shows it.
    void ShowPreciseValue();
    int AlongAxis(int x, int y) const { return orientation == 0 ? x : y; }
};
