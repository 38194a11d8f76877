#pragma once
// What the general preferences window reaches outside itself: the audio environment (does a
// deck hold a track), the decks, the mixer's EQ knobs, the iTunes library, the library views
// and the loaded controllers. The program's own goes through the audio environment, the rack window's
// controls and the iTunes library source; tests record the calls. Main thread only.
#include <string_view>

class DJControllers;
class FolderItem;
class iDatabase;

class GeneralPrefsNeighbours {
public:
    // A playlist of the sources tree: its song database (null: none) and its UniqueID there.
    struct Playlist {
        iDatabase* database = nullptr;
        int uniqueID = 0;
        bool operator==(const Playlist&) const = default;
    };

    virtual ~GeneralPrefsNeighbours() = default;

    // --- The audio environment: false and nothing while there is none ---------------------
    // Whether deck 1-4 holds a track.
    virtual bool MovieIsLoaded(int deck) = 0;
    // Gives every deck's movies their processing time once, so playing decks keep playing.
    virtual void TaskAllChannels() = 0;

    // --- The rack window: the calls below are made only while it exists --------------------
    virtual bool RackExists() const = 0;
    // Empties deck 1-4, whether it holds a track or not.
    virtual void EmptyCDPlayer(int deck) = 0;
    // Sets deck 1-4's pitch-lock switch (read at its next tempo change), then lets the deck
    // choose its backdrop for the pitch-lock use now stored, redrawing it when it changed.
    virtual void SetPitchLockOnAndBackdrop(int deck, bool pitchLockOn) = 0;
    // The EQ knob of that name (RackControls::ChannelHi, ChannelMid, ChannelLow) and deck 1-4:
    // draws its scale again with the dB range now stored.
    virtual void RecreateEQKnobBackgroundImages(std::string_view knob, int deck) = 0;
    // Its position 0-255 (128 the centre); 128 when the rack has no such knob.
    virtual int EQKnobVal0to255(std::string_view knob, int deck) = 0;
    // Applies its position to the deck's band with the range now stored.
    virtual void EQKnobMovedAction(std::string_view knob, int deck) = 0;
    // The sources tree's selected playlist; none when the tree is empty or has no selection.
    virtual Playlist SelectedPlaylist() = 0;
    // The library grid and the sources tree stop drawing and let go of their rows...
    virtual void LockLibraryGridForImport() = 0;
    virtual void LockSourcesTreeForImport() = 0;
    // ...and are built again at the library text size now stored; the tree then selects that
    // playlist (none: its database's library, or the first node without a database).
    virtual void UnlockLibraryGridAfterImport() = 0;
    virtual void UnlockSourcesTreeAfterImport(const Playlist& select) = 0;

    // --- The iTunes library ---------------------------------------------------------------
    // The file the library reads from its next import on.
    virtual void SetiTunesLibraryFile(const FolderItem& file) = 0;
    // Imports the library file again, also when it has not changed since the last import.
    virtual void UpdateiTunesLibraryFromFile() = 0;

    // --- The controllers ------------------------------------------------------------------
    // The controllers subsystem, with its registries of the controllers loaded at start-up;
    // null while there is none.
    virtual const DJControllers* Controllers() const = 0;
};
