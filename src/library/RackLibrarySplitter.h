#pragma once
// The handle between the library's sources list and its track grid ("RackLibrarySplitter"):
// dragging it widens the controls registered before it and moves and narrows those after
// it, keeping MinBeforeArea pixels before and MinAfterArea after; then it raises
// SplitterMoved(change, 0). Its Position is its left edge in window coordinates plus 2:
// 212, the default, is the rack's stored layout.
#include "controls/DrawnCanvas.h"
#include "roles/rack/Rack.h"

#include <functional>
#include <vector>

class RackLibrarySplitter : public DrawnCanvas, public RackControl {
public:
    using DrawnCanvas::DrawnCanvas;

    int MinBeforeArea = 120;
    int MinAfterArea = 200;
    // Raised with the change of the width before the splitter, and 0.
    std::function<void(int, int)> SplitterMoved;
    std::function<void()> PaintHandler;

    void AddControl(QWidget& control, bool before);
    int Position() const;
    // Moves the split to that position as far as the minimum areas allow.
    void SetPosition(int position);

protected:
    void Event_Paint() override;
    bool Event_MouseDown(int x, int y, MacModifiers::Keys keys) override;
    void Event_MouseDrag(int x, int y, MacModifiers::Keys keys) override;

private:
    // The change the minimum areas allow of the one asked for.
    int Allowed(int change) const;
    std::vector<QWidget*> before_;
    std::vector<QWidget*> after_;
    int grabX_ = 0;
};
