#pragma once
// What the song-loading tests share: the preferences a load reads (put back afterwards), a
// library of tracks in memory that counts its writes, a deck's list over it, and a loader
// factory that makes Ambiro's loaders without starting their tasks.
#include "audio/environment/AMB_Base.h"
#include "library/CDPlayerPlaylist.h"
#include "library/InMemoryTrackRows.h"
#include "library/sources/iBaseLibrary.h"
#include "songloading/SongLoaderFactory.h"
#include "support/TempDir.h"
#include "support/qt/KernelLockForTests.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace loadtest {

inline constexpr int kRate = 44100;

// Every preference a load reads, saved when made and put back when it goes.
class SavedLoadPrefs {
public:
    SavedLoadPrefs();
    ~SavedLoadPrefs();
    SavedLoadPrefs(const SavedLoadPrefs&) = delete;
    SavedLoadPrefs& operator=(const SavedLoadPrefs&) = delete;

private:
    struct Values;
    std::unique_ptr<Values> saved_;
};

// Track rows that count the writes of each column.
class CountingRows : public InMemoryTrackRows {
public:
    bool WriteLong(uint32_t uniqueID, TrackLongColumn column, int32_t value) override {
        ++writes[column];
        return InMemoryTrackRows::WriteLong(uniqueID, column, value);
    }
    std::map<TrackLongColumn, int> writes;
};

// A library and a deck's list of its tracks.
class TrackList {
public:
    // The tracks' library: `library` when given (its database is replaced by this list's
    // rows), else an iTunes library.
    explicit TrackList(std::shared_ptr<iBaseLibrary> library = {});

    // Adds a row for `location` (a URL or a phone path) with these stored values (start point
    // in milliseconds, auto gain as a peak level, BPM times 1000) and appends its track to the
    // list; its index in the list.
    int Add(const QString& location, int32_t startPointMilliseconds = -1, int32_t autoGain = -1,
            int32_t bpmThousandths = 0);
    std::shared_ptr<CDPlayerTrack> Track(int index) const { return playlist.Tracks.at(size_t(index)); }

    KernelLockForTests kernelLock;
    std::shared_ptr<CountingRows> rows;
    std::shared_ptr<iBaseLibrary> library;
    CDPlayerPlaylist playlist;
};

// A generated track file's URL: a mono WAV of the drum pattern at `bpm` after `silence`
// seconds, every beat at half scale (auto gain 65).
QString DrumTrack(const testsupport::TempDir& folder, const std::string& name, double bpm = 128,
                  double seconds = 12, double silence = 1);

// Makes Ambiro's loaders (or none, as without Ambiro) and answers RunThread with `runStatus`
// without starting a task. Installed while it lives.
class StartlessFactory : public SongLoaderFactory {
public:
    StartlessFactory();
    ~StartlessFactory() override;
    platform::plugin::Result<platform::plugin::PluginObject> NewSongLoader() const override;
    int32_t RunThread(platform::plugin::PluginObject& loader) const override;

    bool ambiroMissing = false;
    int32_t runStatus = 0;
    mutable int made = 0;
    mutable int runs = 0;
};

// An environment that names each deck's devices ("device 3.1": deck 3, movie 1) and needs one
// or two movies a deck; installed as the program's while it lives.
class DevicesEnvironment : public AMB_Base {
public:
    static DevicesEnvironment& Install(int moviesNeeded);
    explicit DevicesEnvironment(int moviesNeeded) : AMB_Base(false), moviesNeeded_(moviesNeeded) {}
    int NumberOfMoviesNeeded() override { return moviesNeeded_; }
    QString GetAudioDeviceUniqueID(int deck, int movieNumber) override {
        return QStringLiteral("device %1.%2").arg(deck).arg(movieNumber);
    }
    void SetRenderQuality(int deck, uint32_t quality) override {
        renderQualities.emplace_back(deck, quality);
    }

    // (deck, quality) of every SetRenderQuality.
    std::vector<std::pair<int, uint32_t>> renderQualities;

private:
    int moviesNeeded_;
};

// What the deck does when told its load succeeded, in the deck's order, less the warm-up's
// blocking waits: the movies set up, routed, shown by the players, at normal rate and pitch,
// cued at the track's start point and prerolled, at the mixer's levels, the end of the
// track watched.
void SucceedAsTheDeckDoes(int deck, const CDPlayerTrack& track);

// Runs the Qt loop (and with it the main event queue) until `done` or `seconds` have passed;
// whether `done` came.
bool RunLoopUntil(const std::function<bool()>& done, double seconds = 120);

// Counts the calls the deck's log holds of `call` ("LoadNewTrack_Failed").
int CountOf(const std::vector<std::string>& log, const std::string& entry);

} // namespace loadtest
