#pragma once
// A deck's two contextual menus, which the rack opens for the deck lastContextualMenuIndex:
// the track menu (one item per entry of the deck's track list; the entry chosen is loaded)
// and the start-point menu (its one item makes the deck's position the current track's
// start point). Also the texts of a track's artist and title as the deck's title line and
// its menus show them. Main thread only.
#include <QString>

#include <memory>

class HCMenu;

namespace ModConMenus {

// The track menu lists at most this many entries.
inline constexpr int kMaxTrackMenuItems = 1800;

// The menus last built; each opening builds its menu anew.
extern std::shared_ptr<HCMenu> TrackConMenu;
extern std::shared_ptr<HCMenu> StartTimeConMenu;
// The deck and the entry (1-based) of the load the track menu last started.
extern int TrackConMenuAction_ChIndex;
extern int TrackConMenuAction_PotentialNewTrackIndex;

// A leading "-" becomes an en dash; a text of nothing but spaces becomes the unknown-artist
// text in square brackets; any other text is kept as it is (untrimmed).
QString CheckForUnknownArtist(const QString& text);
// The same with the unknown-track-name text.
QString CheckForUnknownSongName(const QString& text);

// The track menu's item for entry `position` (1-based): "07: Artist: Title (128 bpm)", the
// BPM part only for a BPM above 0.
QString TrackMenuItemText(int position, const QString& artist, const QString& title, float bpm);
// Builds TrackConMenu from the track list of the rack's lastContextualMenuIndex deck.
void InitialiseTrackConMenu();
// Pops TrackConMenu up at the mouse and loads the entry chosen.
void MouseDownTrackConMenu();
// Loads the entry of 0-based menu item `theTrack` into the deck, reporting a failure to
// TrackConMenuAction_Part2Failed.
void TrackConMenuAction_Part1(int theTrack);
// The failure of that load: the track error box, then the deck unlocks.
void TrackConMenuAction_Part2Failed();

// Builds StartTimeConMenu: its item is enabled while the deck is paused, cued or stuttering.
void InitialiseStartTimeConMenu();
// Pops StartTimeConMenu up at the mouse and carries out the choice.
void MouseDownStartTimeConMenu();
// After the user confirms: the deck's position becomes its current track's start point, the
// library grid shows it, and it is marked for write-back where the preferences ask for it.
void StartTimeConMenuAction(int item);

} // namespace ModConMenus
