#pragma once
// A drawn control with picture push-buttons (the cue switches, the decks, the crossfader
// channel selectors). PressButton draws a button pressed at once and arms the button's
// own 100 ms release timer, which draws it released again; the pictures and position
// follow the layout (normal or minimised) of the rack device holding the control, asked
// at every draw. Buttons are numbered from 1 in the order they were added; subclasses add
// theirs in their Open event. A button at rest is part of the backdrop; a button drawn down
// is drawn down again by every refresh until it is drawn up.
#include "controls/DrawnCanvas.h"
#include "core/time/Timer.h"

#include <memory>
#include <vector>

// A button's release timer. It keeps no reference to its canvas: it finds it again in the
// rack by name and index when it fires.
class KeyPressTimer : public Timer {
public:
    QString ParentName;
    int ParentIndex = 0;
    int whichButton = 0;

protected:
    void Event_Action() override;
};

// One button.
struct PressButtonContainer {
    QImage PressButtonMaxDownPic;
    int PressButtonMaxPicLeft = 0;
    int PressButtonMaxPicTop = 0;
    std::unique_ptr<KeyPressTimer> PressButtonTimer = std::make_unique<KeyPressTimer>();
    QImage PressButtonMaxUpPic;
    QImage PressButtonMinDownPic; // null: no minimised form
    int PressButtonMinPicLeft = 0;
    int PressButtonMinPicTop = 0;
    QImage PressButtonMinUpPic; // null: no minimised form
};

class PressButtonCanvas : public DrawnCanvas {
public:
    explicit PressButtonCanvas(QWidget* parent = nullptr);

    // Appends a button with both layouts.
    void AddButton(const QImage& upPic, const QImage& downPic, int x, int y, const QImage& minUpPic,
                   const QImage& minDownPic, int minX, int minY);
    // Appends a button with the normal layout only.
    void AddButton(const QImage& upPic, const QImage& downPic, int x, int y);

    // Draws button i pressed; True when something was drawn. Nothing without a rack, for
    // a number outside 1..count, or while minimised for a button without minimised form.
    bool DrawButtonDown(int i);
    // Draws button i released, under the same conditions.
    void DrawButtonUp(int i);
    // Draws button i pressed and arms its release timer (100 ms); nothing drawn, nothing armed.
    void PressButton(int i);
    // Whether the rack device holding this canvas shows its minimised layout.
    bool MyRackDeviceIsMinimised() const;

    // Buttons 1..count; element 0 holds none.
    int ButtonCount() const { return int(Buttons.size()) - 1; }
    const PressButtonContainer* Button(int i) const;

protected:
    void RedrawKeptParts() override;

private:
    // The picture and position of button i for the layout in force, or null.
    const QImage* ButtonPicture(int i, bool down, QPoint& at) const;

    std::vector<std::unique_ptr<PressButtonContainer>> Buttons;
    // Per button number: drawn down and not drawn up since.
    std::vector<bool> drawnDown_;
};
