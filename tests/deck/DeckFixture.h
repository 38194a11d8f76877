#pragma once
// Decks on the test rack with the skin's pictures, a stepped clock, controllers that record
// the scripts they are sent and a mouse controller, the deck preferences saved and put back,
// and an audio environment that answers as a test sets it (movie loaded, position, movie
// duration) and records every audio call. Tracks come from one in-memory library.
#include "audio/environment/ModAmbiro.h"
#include "controls/ModGraphics.h"
#include "controls/SkinPictures.h"
#include "controls/TempoSlider.h"
#include "controls/TwisterGain.h"
#include "deck/DeckTrackFixtures.h"
#include "prefs/ModPrefs.h"
#include "subsystems/Subsystems.h"
#include "support/qt/RecordingControllers.h"
#include "support/qt/SteppedClock.h"
#include "support/qt/TestRack.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <utility>

class ScriptedEnvironment : public AMB_Base {
public:
    explicit ScriptedEnvironment(QStringList& log) : AMB_Base(false), calls(log) {}
    QStringList& calls;
    std::array<bool, 5> loaded{};
    std::array<double, 5> position{};
    std::array<double, 5> movieDuration{};
    int moviesNeeded = 1;

    bool MovieIsLoaded(int deck) override { return loaded.at(size_t(deck)); }
    int NumberOfMoviesNeeded() override { return moviesNeeded; }
    double GetPosition(int deck) override { return position.at(size_t(deck)); }
    double GetDuration(int deck) override { return movieDuration.at(size_t(deck)); }
    void SetRate(int deck, double rate) override { Log("SetRate", deck, rate); }
    void SetPreferredRate(int deck, double rate) override { Log("SetPreferredRate", deck, rate); }
    void SetPitch(int deck, double ratio) override { Log("SetPitch", deck, ratio); }
    void PrerollMovie(int deck) override { calls << QStringLiteral("PrerollMovie %1").arg(deck); }
    void StartMovie(int deck) override { calls << QStringLiteral("StartMovie %1").arg(deck); }
    void StopMovie(int deck) override { calls << QStringLiteral("StopMovie %1").arg(deck); }
    void SetPosition(int deck, double seconds) override { Log("SetPosition", deck, seconds); }
    void RemoveStutterMovie(int deck) override { calls << QStringLiteral("RemoveStutterMovie %1").arg(deck); }
    void MakeStutterMovie(int deck, double seconds) override { Log("MakeStutterMovie", deck, seconds); }
    void PlayStutterMovie(int deck) override { calls << QStringLiteral("PlayStutterMovie %1").arg(deck); }
    void TaskAllChannels() override { ++tasks; }
    int tasks = 0;
    // Levels each deck reports, live (master) and cue side: left, right; unset reads as a
    // failed request that leaves them alone.
    std::map<std::pair<int, bool>, std::pair<int32_t, int32_t>> levels;
    int levelReads = 0;
    int32_t GetAudioLevels(int deck, bool master, int32_t& left, int32_t& right) override {
        ++levelReads;
        const auto found = levels.find({deck, master});
        if (found == levels.end())
            return -1;
        std::tie(left, right) = found->second;
        return 0;
    }

private:
    void Log(const char* call, int deck, double value) {
        calls << QStringLiteral("%1 %2 %3").arg(QLatin1String(call)).arg(deck).arg(value, 0, 'g', 10);
    }
};

// The deck preferences as a test sets them before the rack opens its decks; put back after.
struct DeckPreferences {
    DeckPreferences()
        : playMode(ModPrefs::PrefsDisplayInterfaceDefaultsPlayMode),
          timeMode(ModPrefs::PrefsDisplayInterfaceDefaultsTimeMode),
          pitchLockOn(ModPrefs::PrefsDisplayInterfaceDefaultsPitchLockOn),
          usePitchLock(ModPrefs::PrefsPitchLockUsePitchLock) {
        ModPrefs::PrefsDisplayInterfaceDefaultsPlayMode = 0;
        ModPrefs::PrefsDisplayInterfaceDefaultsTimeMode = 0;
        ModPrefs::PrefsDisplayInterfaceDefaultsPitchLockOn = false;
        ModPrefs::PrefsPitchLockUsePitchLock = true;
    }
    ~DeckPreferences() {
        ModPrefs::PrefsDisplayInterfaceDefaultsPlayMode = playMode;
        ModPrefs::PrefsDisplayInterfaceDefaultsTimeMode = timeMode;
        ModPrefs::PrefsDisplayInterfaceDefaultsPitchLockOn = pitchLockOn;
        ModPrefs::PrefsPitchLockUsePitchLock = usePitchLock;
    }
    int playMode, timeMode;
    bool pitchLockOn, usePitchLock;
};

// Every script a deck sends.
inline const QStringList kDeckScripts{QStringLiteral("DrawTime"),
                                      QStringLiteral("ClearTime"),
                                      QStringLiteral("DrawTrack"),
                                      QStringLiteral("ClearTrack"),
                                      QStringLiteral("DrawTempo"),
                                      QStringLiteral("DrawBPM"),
                                      QStringLiteral("SetCueLight"),
                                      QStringLiteral("SetPlayLight"),
                                      QStringLiteral("SetPitchLockLight"),
                                      QStringLiteral("SetTimeModeIndicator"),
                                      QStringLiteral("SetPlayModeIndicator"),
                                      QStringLiteral("CurrentCDPlayerHasChanged"),
                                      QStringLiteral("SetIsCued"),
                                      QStringLiteral("SetIsPaused"),
                                      QStringLiteral("SetIsPlaying"),
                                      QStringLiteral("SetIsStuttering"),
                                      QStringLiteral("PlaybackStateChanged"),
                                      QStringLiteral("DrawTrackPosition"),
                                      QStringLiteral("DrawTrackLoadProgressMessage"),
                                      QStringLiteral("ClearPlayState"),
                                      QStringLiteral("ClearTrackPosition")};

struct DeckOnTestRack : ::testing::Test {
    static void SetUpTestSuite() { ModGraphicsLoader().LoadAllGraphics(); }

    // `make` makes controls of a test's own classes in the rack (TestRack's).
    explicit DeckOnTestRack(const TestRack::Make& make = {}) : rack(make) {
        ModAmbiro::Ambiro = std::unique_ptr<AMB_Base>(env);
        auto recorders = std::make_unique<RecordingControllers>();
        recorders->owned.push_back(
            std::make_unique<RecordingController>(kDeckScripts, calls, QStringLiteral("c")));
        recorders->mice.push_back(std::make_unique<RecordingMouseController>(calls, QStringLiteral("m")));
        Subsystems subsystems = Subsystems::Standard();
        subsystems.controllers = std::move(recorders);
        Subsystems::Install(std::move(subsystems));
    }
    ~DeckOnTestRack() override {
        Subsystems::Install(Subsystems::Standard());
        ModAmbiro::Ambiro.reset();
    }

    // Gives deck `deck` a list of `count` entries of one track (`seconds` long, `bpm`) with
    // entry `current` current and its movie loaded at `position`.
    std::shared_ptr<CDPlayerTrack> Load(int deck, int count, int current, double position,
                                        double seconds = 215, double bpm = 120,
                                        const QString& artist = QStringLiteral("Artist"),
                                        const QString& title = QStringLiteral("Title")) {
        TrackRow row = decktracks::FullRow();
        row.durationMilliseconds = int32_t(seconds * 1000);
        row.bpm = int32_t(bpm * 1000 + 0.5);
        row.artist = artist;
        row.title = title;
        const uint32_t id = nextID++;
        library.rows->Put(id, row);
        auto track = CDPlayerTrack::Create(id, library.library);
        auto list = std::make_shared<CDPlayerPlaylist>();
        for (int i = 1; i <= count; ++i)
            list->Tracks.push_back(track);
        list->CurrentTrackIndex = current;
        rack.Deck(deck).props.myPlaylist = list;
        env->loaded[size_t(deck)] = true;
        env->position[size_t(deck)] = position;
        return track;
    }
    TestDeck& Deck(int deck = 1) { return rack.Deck(deck); }
    TempoSlider& Fader(int deck = 1) {
        return rack.Control<TempoSlider>(QStringLiteral("CDTempoSlider"), deck);
    }
    // What was sent and asked since the last call.
    QStringList TakeCalls() { return std::exchange(calls, {}); }

    SteppedClock clock;
    QStringList calls;
    DeckPreferences preferences;
    decktracks::LibraryWithOneRow library;
    uint32_t nextID = 100;
    ScriptedEnvironment* env = new ScriptedEnvironment(calls);
    TestRack rack;
};

// Whether `shown` (a deck's surface, a window's grab) shows `picture` with its top-left
// corner at `at`: every opaque pixel of the picture is there (the pictures' soft edges
// depend on what lay beneath).
inline ::testing::AssertionResult Shows(const QImage& shown, const QImage& picture, QPoint at) {
    const QImage source = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int opaque = 0;
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x) {
            const QRgb want = source.pixel(x, y);
            if (qAlpha(want) != 255)
                continue;
            ++opaque;
            if (shown.pixel(at + QPoint(x, y)) != want)
                return ::testing::AssertionFailure()
                       << "another picture at (" << at.x() << ", " << at.y() << "): pixel " << x << ", " << y;
        }
    if (opaque == 0)
        return ::testing::AssertionFailure() << "the picture has no opaque pixel to look for";
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult Shows(const QuendalF& deck, const QImage& picture, QPoint at) {
    return Shows(deck.Surface(), picture, at);
}

inline ::testing::AssertionResult Shows(const QuendalF& deck, const char* picture, QPoint at) {
    return Shows(deck, SkinPictures::Named(QString::fromLatin1(picture)), at);
}
