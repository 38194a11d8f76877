#pragma once
// The general preferences window's neighbours in the program: the audio environment and the
// iTunes library of the subsystems in use, the rack window's follow-ups, and the rack's decks,
// EQ knobs and library views in their roles. A control the rack does not have (yet) is skipped.
#include "prefswindows/general/GeneralPrefsNeighbours.h"

class AppGeneralPrefsNeighbours : public GeneralPrefsNeighbours {
public:
    bool MovieIsLoaded(int deck) override;
    void TaskAllChannels() override;
    bool RackExists() const override;
    void EmptyCDPlayer(int deck) override;
    void SetPitchLockOnAndBackdrop(int deck, bool pitchLockOn) override;
    void RecreateEQKnobBackgroundImages(std::string_view knob, int deck) override;
    int EQKnobVal0to255(std::string_view knob, int deck) override;
    void EQKnobMovedAction(std::string_view knob, int deck) override;
    Playlist SelectedPlaylist() override;
    void LockLibraryGridForImport() override;
    void LockSourcesTreeForImport() override;
    void UnlockLibraryGridAfterImport() override;
    void UnlockSourcesTreeAfterImport(const Playlist& select) override;
    void SetiTunesLibraryFile(const FolderItem& file) override;
    void UpdateiTunesLibraryFromFile() override;
    const DJControllers* Controllers() const override;
};
