#pragma once
// The title over the sources tree's header row ("RackSourcesTreeViewHeader"): "Source" in
// black with a light grey copy one pixel lower, centred on the middle of the tree, which is
// 16 pixels wider than this control. A title wider than that is cut at both edges.
#include "controls/DrawnCanvas.h"
#include "roles/rack/Rack.h"

class SourcesTreeViewHeader : public DrawnCanvas, public RackControl {
public:
    using DrawnCanvas::DrawnCanvas;

    // The title's left edge for a control `width` pixels wide and a title `titleWidth` wide.
    static int TitleLeft(int width, int titleWidth);

protected:
    void Event_Paint() override;
};
