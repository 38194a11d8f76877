#pragma once
// A deck's title line (the rack's "CDCurrentTrackText" 1-4). Its texts write "&" doubled, as
// the framework's labels want them; it shows "&&" as "&" and never reads a text as markup.
#include "controls/StaticText.h"
#include "rack/Rack.h"

class CurrentTrackText : public StaticText, public RackText {
public:
    using StaticText::StaticText;
    void SetText(const QString& text) override { StaticText::SetText(text); }
    const QString& Text() const override { return StaticText::Text(); }

protected:
    QString Shown(const QString& text) const override;
};
