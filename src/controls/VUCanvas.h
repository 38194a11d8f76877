#pragma once
// A level meter of the internal mixer ("ChannelVU" 1-4, "MasterVULeft", "MasterVURight"):
// a column 10 pixels wide and 100 high that lights from the bottom with the level, and a
// two-line marker that holds the highest recent level for `peakDuration` ticks, then drops at
// once to the level of the moment. It measures nothing: the VU timer passes it levels, and
// its callers clear it (peak 0, then level 0). Main thread only.
#include "controls/DrawnCanvas.h"
#include "roles/rack/Rack.h"

#include <cstdint>

class VUCanvas : public DrawnCanvas, public RackLevelMeter {
public:
    static constexpr int kRows = 100;      // the meter's drawn height, pixels
    static constexpr int kFirstColumn = 1; // columns 1-8 are drawn; 0 and 9 never
    static constexpr int kColumns = 8;

    using DrawnCanvas::DrawnCanvas;

    int orientation = 0;   // 1 once open; the meter is always vertical
    int peakDuration = 0;  // ticks (1/60 s) a new peak is held; 120 once open
    bool peakHold = false; // True once open; the peak is always held
    int64_t peakTime = 0;  // the tick count at which the held peak's hold ends

    // Draws the column for a level, 0 (silence) to 255 (full; more with the gain up), at
    // once onto the surface, and raises the peak or lets it fall once its hold is over.
    void VUScale(int level) override;
    int peakLevel() const override { return peakLevel_; }
    void SetPeakLevel(int rows) override { peakLevel_ = rows; }

    // The lit height, in rows, of a level: always odd (-1 for levels 0-2, 99 at 255).
    static int LitRows(int level);
    // The colour of the peak marker's line for a level in rows of a meter `height` high.
    static QColor ColorTable(int rows, int height);
    QColor ColorTable(int rows) const { return ColorTable(rows, height()); }

protected:
    void Open() override;
    // A repaint shows the meter as for silence: the held peak only while its hold lasts.
    void Event_Paint() override { VUScale(0); }

private:
    int peakLevel_ = 0; // rows, on the scale of LitRows
};
