#pragma once
// The general preferences window's neighbours for tests: the decks that hold a track, the EQ
// knobs' positions and the sources tree's selection are set by the test; every call that acts
// but the iTunes library's file is written to one log ("EmptyCDPlayer 2", "MovedAction
// ChannelHi 1"), marked when it came after the watched window hid.
#include "core/FolderItem.h"
#include "prefswindows/general/GeneralPrefsNeighbours.h"

#include <QStringList>
#include <QWidget>

#include <array>
#include <map>
#include <string>

class RecordingGeneralPrefsNeighbours : public GeneralPrefsNeighbours {
public:
    QStringList calls;
    FolderItem libraryFile;       // the iTunes library's file as last set
    std::array<bool, 5> loaded{}; // by deck 1-4
    bool rack = true;
    std::map<std::pair<std::string, int>, int> knobs; // 0-255 by name and deck; 128 when unset
    Playlist selected;
    int tasks = 0;
    const DJControllers* controllers = nullptr;
    QWidget* watched = nullptr;

    bool MovieIsLoaded(int deck) override { return loaded.at(size_t(deck)); }
    void TaskAllChannels() override { ++tasks; }
    bool RackExists() const override { return rack; }
    void EmptyCDPlayer(int deck) override { Add(QStringLiteral("EmptyCDPlayer %1").arg(deck)); }
    void SetPitchLockOnAndBackdrop(int deck, bool pitchLockOn) override {
        Add(QStringLiteral("PitchLockOn %1 %2").arg(deck).arg(pitchLockOn));
    }
    void RecreateEQKnobBackgroundImages(std::string_view knob, int deck) override {
        Add(QStringLiteral("RecreateBackgroundImages %1 %2").arg(Name(knob)).arg(deck));
    }
    int EQKnobVal0to255(std::string_view knob, int deck) override {
        const auto found = knobs.find({std::string(knob), deck});
        return found != knobs.end() ? found->second : 128;
    }
    void EQKnobMovedAction(std::string_view knob, int deck) override {
        Add(QStringLiteral("MovedAction %1 %2").arg(Name(knob)).arg(deck));
    }
    Playlist SelectedPlaylist() override { return selected; }
    void LockLibraryGridForImport() override { Add(QStringLiteral("LockLibraryGridForImport")); }
    void LockSourcesTreeForImport() override { Add(QStringLiteral("LockSourcesTreeForImport")); }
    void UnlockLibraryGridAfterImport() override { Add(QStringLiteral("UnlockLibraryGridAfterImport")); }
    void UnlockSourcesTreeAfterImport(const Playlist& select) override {
        Add(QStringLiteral("UnlockSourcesTreeAfterImport %1").arg(select.uniqueID));
    }
    // Set at every OK, so kept apart from the calls.
    void SetiTunesLibraryFile(const FolderItem& file) override { libraryFile = file; }
    void UpdateiTunesLibraryFromFile() override { Add(QStringLiteral("UpdateFromFile 1")); }
    const DJControllers* Controllers() const override { return controllers; }

private:
    static QString Name(std::string_view knob) {
        return QString::fromUtf8(knob.data(), qsizetype(knob.size()));
    }
    void Add(const QString& call) {
        calls << (watched != nullptr && watched->isHidden() ? call + QStringLiteral(" after hiding") : call);
    }
};
