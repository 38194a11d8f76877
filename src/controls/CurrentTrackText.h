#pragma once
// A deck's title line (the rack's "CDCurrentTrackText" 1-4). Its texts write "&" doubled, as
// the framework's labels want them; it shows "&&" as "&" and never reads a text as markup.
// A click opens the deck's track menu.
#include "controls/StaticText.h"
#include "roles/rack/Rack.h"

class CurrentTrackText : public StaticText, public RackText {
public:
    using StaticText::StaticText;
    void SetText(const QString& text) override { StaticText::SetText(text); }
    const QString& Text() const override { return StaticText::Text(); }

    // Opens the track menu of its deck and answers True (the click is taken); False without a
    // rack, while any deck loads, or when its deck has no track. Coordinates are not used.
    virtual bool Event_MouseDown(int x, int y);

protected:
    QString Shown(const QString& text) const override;
    void mousePressEvent(QMouseEvent* event) override;
};
