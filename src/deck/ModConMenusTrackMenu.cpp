// The deck's track menu: its items, opening it and loading the entry chosen.
#include "controls/popup/HCMenu.h"
#include "deck/ModConMenus.h"
#include "deck/QuendalF.h"
#include "prefs/ModPrefs.h"
#include "texts/ModLocalisation.h"

#include <QCursor>

#include <algorithm>
#include <cmath>

namespace ModConMenus {

// Builds a popup from the track list of the deck in lastContextualMenuIndex, opens it at the
// pointer and loads the chosen entry into that deck. The load's outcome arrives after the choice
// has been handled, so the deck and entry chosen are kept in the two integers below, where the
// failure step finds them.
std::shared_ptr<HCMenu> TrackConMenu;
int TrackConMenuAction_ChIndex = 0;
int TrackConMenuAction_PotentialNewTrackIndex = 0;

namespace {
constexpr int kTrackMenuFollowUp = 2;
} // namespace

QString TrackMenuItemText(int position, const QString& artist, const QString& title, float bpm) {
    // Position 7 becomes "07"; 100 keeps its three digits.
    QString text = QString::number(position).rightJustified(2, QLatin1Char('0')) + QStringLiteral(": ") +
                   CheckForUnknownArtist(artist) + QStringLiteral(": ") + CheckForUnknownSongName(title);
    if (bpm > 0)
        text += QStringLiteral(" (%1 %2)").arg(std::lround(bpm)).arg(ModLocalisation::Text_BPMLowercase());
    return text;
}

void InitialiseTrackConMenu() {
    const Rack* rack = ModPrefs::myRack();
    if (!rack)
        return;
    const int deck = rack->lastContextualMenuIndex;
    TrackConMenu = std::make_shared<HCMenu>();
    TrackConMenu->FontSize = ModPrefs::PrefsDisplayFontSizeSongLoadMenus;
    const std::shared_ptr<CDPlayerPlaylist> list =
        rack->Checked<QuendalF>(RackControls::CDPlayer, deck).props.myPlaylist;
    // Entry 0 holds no track, so a list of size 13 gives 12 items. An empty vector gives -1, which
    // the reserve below must raise to 0 before the unsigned cast.
    const int count = list ? std::min(int(list->Tracks.size()) - 1, kMaxTrackMenuItems) : 0;
    TrackConMenu->Items.reserve(size_t(std::max(count, 0)));
    for (int i = 1; i <= count; ++i) {
        // The decks keep playing while a long menu is composed.
        HCMenu::TaskAllChannels();
        const std::shared_ptr<CDPlayerTrack>& track = list->Tracks[size_t(i)];
        // A null entry still gets a row, since skipping it would shift later rows away from their
        // list indexes.
        TrackConMenu->AddItem(track ? TrackMenuItemText(i, track->Artist(), track->Title(), track->BPM())
                                    : TrackMenuItemText(i, {}, {}, 0));
    }
}

void MouseDownTrackConMenu() {
    if (!TrackConMenu)
        return;
    const QPoint mouse = QCursor::pos();
    if (const HCMenu* chosen = TrackConMenu->Open(mouse.x(), mouse.y()))
        TrackConMenuAction_Part1(chosen->SelectedItem);
}

void TrackConMenuAction_Part1(int theTrack) {
    const Rack* rack = ModPrefs::myRack();
    if (!rack)
        return;
    TrackConMenuAction_ChIndex = rack->lastContextualMenuIndex;
    // Menu rows count from 0 and list entries from 1: row 0 loads entry 1.
    TrackConMenuAction_PotentialNewTrackIndex = theTrack + 1;
    QuendalF& deck = rack->Checked<QuendalF>(RackControls::CDPlayer, TrackConMenuAction_ChIndex);
    // Set before the load starts, because an entry that cannot load goes straight to the failure
    // step this selects.
    deck.props.LoadNewTrack_FollowupMethod = kTrackMenuFollowUp;
    deck.LoadNewTrack(TrackConMenuAction_PotentialNewTrackIndex, false);
}

void TrackConMenuAction_Part2Failed() {
    const Rack* rack = ModPrefs::myRack();
    if (!rack)
        return;
    // The stored deck index is used here, as lastContextualMenuIndex may have moved to another
    // deck during the load.
    QuendalF& deck = rack->Checked<QuendalF>(RackControls::CDPlayer, TrackConMenuAction_ChIndex);
    deck.props.LockedWhilstLoading = false;
    // Last, with the deck unlocked: it repaints its track while the box is up. The title as
    // stored; an entry the list no longer has names no title.
    deck.ShowTrackErrorBox(TrackConMenuAction_PotentialNewTrackIndex);
}

} // namespace ModConMenus
