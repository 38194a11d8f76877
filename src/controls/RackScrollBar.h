#pragma once
// The rack's scroll bar: the platform's arrows, with a track and a thumb of the rack's own
// shades. The platform's light thumb on its light track hardly shows, and with four decks
// shown the bar is how a DJ reaches the mixer and crossfader below the screen: the thumb
// stands out from the track and from the black rack around the bar by about 4:1 each.
#include <QColor>
#include <QScrollBar>

class RackScrollBar : public QScrollBar {
public:
    explicit RackScrollBar(QWidget* parent = nullptr);

    static inline const QColor kTrack{230, 230, 230};
    static inline const QColor kThumb{110, 110, 110};

protected:
    void paintEvent(QPaintEvent* event) override;
};
