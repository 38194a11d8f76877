/*
 * Turns a press on a deck's title into a request for that deck's track menu, and halves doubled
 * ampersands on the way to the screen.
 */
#include "controls/CurrentTrackText.h"

#include "controls/ControlRegistry.h"

#include <QMouseEvent>

QString CurrentTrackText::Shown(const QString& text) const {
    // Pairs are replaced left to right without rescanning, so "&&&&" shows as "&&".
    return StaticText::Shown(text).replace(QStringLiteral("&&"), QStringLiteral("&"));
}

void CurrentTrackText::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (Event_MouseDown(at.x(), at.y()))
        event->accept();
    else
        StaticText::mousePressEvent(event);
}

bool CurrentTrackText::Event_MouseDown(int, int) {
    Rack* rack = ModPrefs::myRack();
    // Refused while any deck loads, not just this one.
    if (!rack || !rack->NoCDPlayerIsLockedWhilstLoading())
        return false;
    const int deck = ControlRegistry::IndexOf(*this);
    const RackDeck* player = rack->Find<RackDeck>(RackControls::CDPlayer, deck);
    if (!player || player->TrackCount() < 1)
        return false;
    rack->DisplaySelectTrackFromPlaylistContextualMenu(deck);
    return true;
}
