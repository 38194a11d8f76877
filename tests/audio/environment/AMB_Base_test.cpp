// The environment's base class: what every base version answers, the players it binds, and
// the decks' movies it adopts and lets go of.
#include "audio/DJInsert.h"
#include "audio/ModOutputs.h"
#include "audio/QTAudioContextInsert.h"
#include "audio/environment/EnvironmentFixtures.h"
#include "audio/environment/ModAmbiro.h"
#include "media/Movies.h"
#include "media/TrackInserts.h"
#include "media/Tracks.h"
#include "platform/audio/DeviceRegistry.h"
#include "platform/audio/Status.h"
#include "support/qt/FakeRack.h"

#include <gtest/gtest.h>

#include <functional>

using namespace envtest;
using testsupport::FakeRack;
namespace media = platform::media;

namespace {

// The base class and nothing else.
class BaseOnly : public AMB_Base {
public:
    // Passing false skips binding the rack's players, so these tests need no rack window.
    BaseOnly() : AMB_Base(false) {}
};

// Records the calls the base versions pass on.
class Recording : public AMB_Base {
public:
    // The base versions do nothing visible on a deck without a movie, so these overrides make the
    // calls observable.
    Recording() : AMB_Base(false) {}
    std::vector<std::string> calls;
    void SetChannelVolume(int deck) override { calls.push_back("SetChannelVolume " + std::to_string(deck)); }
    void SetStutterVolume(int deck) override { calls.push_back("SetStutterVolume " + std::to_string(deck)); }
};

// Nothing of the environment's arrays set, for any deck including 0.
void ExpectEmpty(const AMB_Base& env) {
    // The arrays are indexed by deck number, which leaves slot 0 without a deck. It is checked
    // too, so that a write meant for a deck can't land there unseen.
    for (size_t deck = 0; deck <= 4; ++deck) {
        EXPECT_EQ(env.MasterMoviePlayers[deck], nullptr);
        EXPECT_EQ(env.SlaveMoviePlayers[deck], nullptr);
        EXPECT_EQ(env.StutterMoviePlayers[deck], nullptr);
        EXPECT_EQ(env.MasterMovies[deck], nullptr);
        EXPECT_EQ(env.SlaveMovies[deck], nullptr);
        EXPECT_FALSE(env.MovieIsAProtectedAAC[deck]);
        EXPECT_EQ(env.MasterDJInserts[deck], nullptr);
        EXPECT_EQ(env.SlaveDJInserts[deck], nullptr);
    }
}

// Makes an insert that is live in the movie's first track. The handle is set before Initialise,
// and registration comes last. A failed creation returns null after a non-fatal check, because
// gtest's ASSERT macros can't be used in a function that returns a value.
std::shared_ptr<DJInsert> RegisteredInsert(int32_t movie) {
    std::shared_ptr<DJInsert> insert = DJInsert::New();
    EXPECT_NE(insert, nullptr);
    if (!insert)
        return nullptr;
    insert->SetInMovieHandle(movie);
    EXPECT_EQ(insert->Initialise(), 0);
    EXPECT_EQ(QTAudioContextInsert::RegisterTrackInsert(insert.get(), movie, 1), 0);
    return insert;
}

// Whether the insert is still in the movie's signal path (taking it out to find out).
bool InsertRegistered(int32_t movie, void* userData) {
    // Removal succeeds only while an insert with this user data is registered. The probe changes
    // what it measures: after a true answer, a second call for the same insert would give false.
    return media::RemoveTrackInsert(movie, 1, userData) == 0;
}

void* UserDataOf(DJInsert& insert) {
    // The user data is the insert's reference number carried in a pointer, not an address to
    // follow. Tests take it while the insert still exists, since the environment drops the object
    // itself.
    return reinterpret_cast<void*>(intptr_t(insert.GetDJInsertDataRef()));
}

} // namespace

// Runs each operation on a fresh environment without movies or players, then checks that the
// arrays are still empty. Three outcomes are told apart: a neutral return value, a silent no-op
// and an exception.
TEST(AMB_Base, EveryBaseVersionAnswersAsTheBaseClassDoes) {
    struct Case {
        const char* operation;
        std::function<void(AMB_Base&)> check;
    };
    const std::vector<Case> cases{
        {"MovieIsLoaded", [](AMB_Base& e) { EXPECT_FALSE(e.MovieIsLoaded(1)); }},
        {"NumberOfMoviesNeeded", [](AMB_Base& e) { EXPECT_EQ(e.NumberOfMoviesNeeded(), 0); }},
        {"UsesInternalMixerAndCrossfader",
         [](AMB_Base& e) { EXPECT_FALSE(e.UsesInternalMixerAndCrossfader()); }},
        {"GetAudioDeviceID", [](AMB_Base& e) { EXPECT_EQ(e.GetAudioDeviceID(2, 1), 0); }},
        {"GetAudioDeviceUniqueID", [](AMB_Base& e) { EXPECT_EQ(e.GetAudioDeviceUniqueID(2, 2), QString()); }},
        {"GetDuration", [](AMB_Base& e) { EXPECT_EQ(e.GetDuration(3), 0.0); }},
        {"NewBlankStutterMovie", [](AMB_Base& e) { EXPECT_EQ(e.NewBlankStutterMovie(1), nullptr); }},
        {"GetAudioLevels",
         [](AMB_Base& e) {
             // Different non-zero starting values show that the call leaves both outputs alone,
             // rather than writing zeros or swapping them.
             int32_t left = 7, right = 9;
             EXPECT_EQ(e.GetAudioLevels(1, true, left, right), 0);
             EXPECT_EQ(left, 7);
             EXPECT_EQ(right, 9);
         }},
        {"nothing without a movie",
         [](AMB_Base& e) {
             // None of these may throw: they can be called for a deck that has nothing loaded.
             e.SetPitch(1, 2.0);
             e.SetRenderQuality(1, 0x7F);
             e.SetPosition(1, 3);
             e.PrerollMovie(1);
             e.SyncPosition(1);
             e.SetBassAndTreble(1, 10, -10);
             e.SetChannelVolume(1);
             e.SetAllChannelVolumes();
             e.SetChannelGain(1);
             e.ZeroChannelVolume(1);
             e.SetEQTreble(1, 3);
             e.SetEQBass(1, 3);
             e.SetEQMid(1, 3);
             e.SetStutterOutput(1);
             e.SetStutterGain(1);
             e.SetStutterVolume(1);
             e.SetAllStutterVolumes();
             e.PostLoadInitialisation(1);
             e.SetChannelOutput(1);
             e.TaskAllChannels();
         }},
        {"the master movie needed",
         [](AMB_Base& e) {
             // In contrast to the group before, these need a movie, or for GetPosition a player,
             // and report its absence by throwing.
             EXPECT_THROW(e.SetRate(1, 1.0), NilObjectException);
             EXPECT_THROW(e.SetPreferredRate(1, 1.0), NilObjectException);
             EXPECT_THROW(e.StartMovie(1), NilObjectException);
             EXPECT_THROW(e.StopMovie(1), NilObjectException);
             EXPECT_THROW(e.RateCheck(1), NilObjectException);
             EXPECT_THROW(e.GetPosition(1), NilObjectException) << "no master player";
         }},
        {"decks outside 1-4",
         [](AMB_Base& e) {
             // 0 and 5 lie just outside the valid decks. Slot 0 exists in the arrays, so a plain
             // array bound would not catch it.
             EXPECT_THROW(e.SetRate(0, 1.0), OutOfBoundsException);
             EXPECT_THROW(e.RemoveMovie(5), OutOfBoundsException);
             // The deck is checked even when both handles are 0 and there is nothing to adopt.
             EXPECT_THROW(e.ConvertMovieHandlesToMovies(0, 0, 0), OutOfBoundsException);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        BaseOnly env;
        c.check(env);
        ExpectEmpty(env);
    }
}

TEST(AMB_Base, AllVolumesGoToDecksOneToFourInTurn) {
    // Calls through the base loops reach the overrides, so a derived environment has to supply
    // just the version for one deck.
    Recording env;
    env.SetAllChannelVolumes();
    env.SetAllStutterVolumes();
    // One exact list checks the order as well as the range: no deck 0, no deck 5 and none twice.
    EXPECT_EQ(env.calls,
              (std::vector<std::string>{"SetChannelVolume 1", "SetChannelVolume 2", "SetChannelVolume 3",
                                        "SetChannelVolume 4", "SetStutterVolume 1", "SetStutterVolume 2",
                                        "SetStutterVolume 3", "SetStutterVolume 4"}));
}

TEST(AMB_Base, BindsTheRacksTwelvePlayersAndNeedsTheRack) {
    // With true the constructor binds the players itself, so a missing rack already fails
    // construction. With false the failure comes when InitialiseMoviePlayers is called.
    EXPECT_THROW(TestEnvironment(1, true), NilObjectException) << "no rack window";
    BaseOnly unbound;
    EXPECT_THROW(unbound.InitialiseMoviePlayers(), NilObjectException);

    FakeRack rack;
    // Taken out before the environment is made, because the binding happens during construction.
    rack.Remove(RackControls::StutterCDSoundPlayer, 3);
    TestEnvironment env(2, true);
    // Addresses are compared: the environment must point at the rack's own controls, so the rack
    // has to outlive their use.
    for (int deck = 1; deck <= 4; ++deck) {
        EXPECT_EQ(env.MasterMoviePlayers[size_t(deck)],
                  &rack.Get<MasterMoviePlayer>(RackControls::MasterCDSoundPlayer, deck));
        EXPECT_EQ(env.SlaveMoviePlayers[size_t(deck)],
                  &rack.Get<SlaveMoviePlayer>(RackControls::SlaveCDSoundPlayer, deck));
        if (deck != 3) {
            EXPECT_EQ(env.StutterMoviePlayers[size_t(deck)],
                      &rack.Get<StutterMoviePlayer>(RackControls::StutterCDSoundPlayer, deck));
        }
        EXPECT_EQ(env.MasterMovies[size_t(deck)], nullptr) << "no movie is assigned";
    }
    EXPECT_EQ(env.StutterMoviePlayers[3], nullptr) << "a missing control leaves nil";
    EXPECT_EQ(env.MasterMoviePlayers[0], nullptr);
    EXPECT_EQ(env.SlaveMoviePlayers[0], nullptr);
    EXPECT_EQ(env.StutterMoviePlayers[0], nullptr);
}

// Loads deck 2 twice and looks at what the second load leaves behind. Its inserts must go in each
// case, but the earlier movies are replaced only when new handles arrive.
TEST(AMB_Base, AdoptsTheLoadersMoviesAndRemovesTheEarlierLoadsInserts) {
    ToneMovies tones;
    struct Case {
        const char* name;
        int moviesNeeded;
        bool handle1, handle2; // give a new movie for each
        bool keepsOld;         // the earlier movies stay in the arrays
    };
    // With "0,0" no new movie is given: the deck keeps both earlier movies and still loses their
    // inserts.
    for (const Case& c : {Case{"h,0 (one movie)", 1, true, false, false}, Case{"h1,h2", 2, true, true, false},
                          Case{"0,0", 2, false, false, true}}) {
        SCOPED_TRACE(c.name);
        TestEnvironment env(c.moviesNeeded);
        const int32_t first1 = tones.Make({100, 100});
        const int32_t first2 = tones.Make({100, 100});
        env.ConvertMovieHandlesToMovies(2, first1, c.moviesNeeded == 2 ? first2 : 0);
        // In one-movie mode the second handle was not passed on, so no environment owns it and the
        // test disposes of it.
        if (c.moviesNeeded == 1)
            media::DisposeMovie(first2);
        // Attached after the first load, since a load clears the deck's inserts.
        env.MasterDJInserts[2] = RegisteredInsert(first1);
        // Saved now because the next load empties the array slot, and the probe below still needs
        // the number.
        void* masterInsert = UserDataOf(*env.MasterDJInserts[2]);
        void* slaveInsert = nullptr;
        if (c.moviesNeeded == 2) {
            env.SlaveDJInserts[2] = RegisteredInsert(first2);
            slaveInsert = UserDataOf(*env.SlaveDJInserts[2]);
        }
        // These references also keep the earlier movies alive through the second load. A false
        // answer from the probe then means that the insert was taken out, not that its movie had
        // been disposed of.
        const MovieRef oldMaster = env.MasterMovies[2];
        const MovieRef oldSlave = env.SlaveMovies[2];

        const int32_t next1 = c.handle1 ? tones.Make({200, 200}) : 0;
        const int32_t next2 = c.handle2 ? tones.Make({200, 200}) : 0;
        env.ConvertMovieHandlesToMovies(2, next1, next2);

        EXPECT_EQ(env.MasterDJInserts[2], nullptr);
        EXPECT_EQ(env.SlaveDJInserts[2], nullptr);
        EXPECT_FALSE(InsertRegistered(first1, masterInsert)) << "the earlier load's insert is out";
        if (slaveInsert) {
            EXPECT_FALSE(InsertRegistered(first2, slaveInsert));
        }
        // The same objects must remain, not new ones opened from the same handles.
        if (c.keepsOld) {
            EXPECT_EQ(env.MasterMovies[2], oldMaster);
            EXPECT_EQ(env.SlaveMovies[2], oldSlave);
        } else {
            ASSERT_NE(env.MasterMovies[2], nullptr);
            EXPECT_EQ(env.MasterMovies[2]->Handle(), next1);
            if (c.handle2)
                EXPECT_EQ(env.SlaveMovies[2]->Handle(), next2);
            else
                EXPECT_EQ(env.SlaveMovies[2], nullptr) << "one-movie mode";
        }
        // Loading deck 2 must not spill into another deck or into slot 0.
        EXPECT_EQ(env.MasterMovies[1], nullptr);
        EXPECT_EQ(env.MasterMovies[0], nullptr);
    }
}

TEST(AMB_Base, AHandleIsAdoptedOnceAndDisposedWithItsLastReference) {
    ToneMovies tones;
    const int32_t handle = tones.Make({100});
    MovieRef adopted = Movie::OpenMovieHandleMBS(handle);
    ASSERT_NE(adopted, nullptr);
    // Two owners would each dispose of the handle. Sharing one object means that it is disposed of
    // once, when the last reference goes.
    EXPECT_EQ(Movie::OpenMovieHandleMBS(handle), adopted) << "the same object, never a second owner";
    // Zero, a negative number, a number too large for 32 bits and one that belongs to no movie.
    // Cut to 32 bits, the third would become 0.
    for (const int64_t none : {int64_t(0), int64_t(-3), int64_t(1) << 40, int64_t(999999)})
        EXPECT_EQ(Movie::OpenMovieHandleMBS(none), nullptr) << none;
    // The references returned by the comparisons above were temporaries, so this one is the last.
    adopted.reset();
    EXPECT_FALSE(MovieExists(handle));
    EXPECT_EQ(Movie::OpenMovieHandleMBS(handle), nullptr) << "disposed";
}

// Covers an empty deck first, then one with movies, inserts, players and callbacks all in place. A
// movie is disposed of only when its last reference goes, so both the array slot and the player
// have to let go of it.
TEST(AMB_Base, RemoveMovieLetsGoOfEverythingTheDeckHeld) {
    ToneMovies tones;
    FakeRack rack;
    TestEnvironment env(2, true);

    // An empty deck: nothing to clear, but the protected flag and the EQ knobs are reset.
    env.MovieIsAProtectedAAC[4] = true;
    env.RemoveMovie(4);
    EXPECT_FALSE(env.MovieIsAProtectedAAC[4]);
    // The rack's log is compared whole: low, mid and high are told once each, in that order, and
    // for deck 4 alone.
    EXPECT_EQ(rack.log, (std::vector<std::string>{"ChannelLow 4 CurrentMovieHasChanged",
                                                  "ChannelMid 4 CurrentMovieHasChanged",
                                                  "ChannelHi 4 CurrentMovieHasChanged"}));

    const int32_t master = tones.Make({100, 100});
    const int32_t cue = tones.Make({100, 100});
    env.ConvertMovieHandlesToMovies(1, master, cue);
    env.MasterDJInserts[1] = RegisteredInsert(master);
    env.SlaveDJInserts[1] = RegisteredInsert(cue);
    // From here each movie is held twice, by the environment's array and by its player.
    env.MasterMoviePlayers[1]->SetMovie(env.MasterMovies[1]);
    env.SlaveMoviePlayers[1]->SetMovie(env.SlaveMovies[1]);
    // No variable or environment array here keeps the stutter movie, so its player is what holds
    // it.
    env.StutterMoviePlayers[1]->SetMovie(Movie::OpenMovieHandleMBS(tones.Make({300})));
    // Both calls leave a pointer and a procedure in ModAmbiro's arrays for the deck. They are
    // global and outlast the environment, so RemoveMovie has to clear them.
    ModAmbiro::MasterMovieStop_RegisterCallback(1, master);
    ModAmbiro::Slaved_Shared_EnslaveMovies(1, master, cue);
    // The test keeps the master to look at it afterwards.
    const MovieRef keptMaster = env.MasterMovies[1];
    void* masterInsert = UserDataOf(*env.MasterDJInserts[1]);

    env.RemoveMovie(1);
    EXPECT_EQ(env.MasterMovies[1], nullptr);
    EXPECT_EQ(env.SlaveMovies[1], nullptr);
    EXPECT_EQ(env.MasterDJInserts[1], nullptr);
    EXPECT_EQ(env.SlaveDJInserts[1], nullptr);
    // The players stay bound to the deck and lose only their movies, so the deck can be loaded
    // again.
    EXPECT_EQ(env.MasterMoviePlayers[1]->Movie(), nullptr);
    EXPECT_EQ(env.SlaveMoviePlayers[1]->Movie(), nullptr);
    EXPECT_EQ(env.StutterMoviePlayers[1]->Movie(), nullptr);
    EXPECT_EQ(ModAmbiro::MasterMovieStop_CallbackPointer[1], 0);
    EXPECT_FALSE(ModAmbiro::MasterMovieStop_ProcUPP[1]);
    EXPECT_EQ(ModAmbiro::SlaveMoviesCallBackPointer[1], 0);
    EXPECT_FALSE(ModAmbiro::SlaveMoviesProcUPP[1]);
    // This probe needs a live movie, which is why the test holds on to the master. The other movie
    // is gone by now, so its insert can't be probed in the same way.
    EXPECT_FALSE(InsertRegistered(master, masterInsert)) << "none of its callbacks runs any more";
    EXPECT_FALSE(MovieExists(cue)) << "disposed with its last reference";
    EXPECT_TRUE(MovieExists(master));

    // Removing again is harmless.
    env.RemoveMovie(1);
}

// Without bound players RemoveMovie leaves both movies in the arrays, but it still resets the
// protected flag. Code that needs the movies gone can't rely on it when no players are bound.
TEST(AMB_Base, RemoveMovieWithoutPlayersKeepsThatSidesMovie) {
    ToneMovies tones;
    TestEnvironment env(2);
    env.ConvertMovieHandlesToMovies(3, tones.Make({100}), tones.Make({100}));
    env.MovieIsAProtectedAAC[3] = true;
    env.RemoveMovie(3);
    EXPECT_NE(env.MasterMovies[3], nullptr);
    EXPECT_NE(env.SlaveMovies[3], nullptr);
    EXPECT_FALSE(env.MovieIsAProtectedAAC[3]);
}

// The movie made here has no tracks yet but is already active and tied to the device. The device
// is passed as a number, while the movie reports it by its unique ID.
TEST(AMB_Base, NewMovieFromPropertiesBindsAnEmptyActiveMovieToTheDevice) {
    ToneMovies tones;
    BaseOnly env;
    platform::audio::AudioDevice device;
    ASSERT_EQ(platform::audio::DeviceRegistry::FindDevice(
                  platform::audio::DeviceRegistry::kVirtualDeviceUniqueID, &device),
              0);
    const MovieRef movie = env.NewMovieFromProperties(device.id);
    ASSERT_NE(movie, nullptr);
    std::string uniqueID;
    EXPECT_EQ(media::GetMovieAudioDevice(movie->Handle(), &uniqueID), 0);
    EXPECT_EQ(uniqueID, platform::audio::DeviceRegistry::kVirtualDeviceUniqueID);
    bool active = false;
    EXPECT_EQ(media::GetMovieActive(movie->Handle(), &active), 0);
    EXPECT_TRUE(active);
    // Starts at -1 so that the 0 expected below must have been written by the call.
    int32_t tracks = -1;
    EXPECT_EQ(media::GetMovieTrackCount(movie->Handle(), &tracks), 0);
    EXPECT_EQ(tracks, 0);

    // An ID without a device gives no movie, rather than one on some other device.
    for (const int32_t none : {0, -1, 987654})
        EXPECT_EQ(env.NewMovieFromProperties(none), nullptr) << none;
}

// The gain factor depends on two things: the output mode and the number of channels in the track.
TEST(AMB_Base, CountsATracksChannelsAndTakesStereoDownOnMonoOutputs) {
    ToneMovies tones;
    BaseOnly env;
    const MovieRef mono = Movie::OpenMovieHandleMBS(tones.Make({100}));
    const MovieRef stereo = Movie::OpenMovieHandleMBS(tones.Make({100, 200}));
    const MovieRef silent = Movie::OpenMovieHandleMBS(tones.BlankMovie());
    EXPECT_EQ(env.NumberOfChannelsInTrack(mono->Handle(), 1), 1);
    EXPECT_EQ(env.NumberOfChannelsInTrack(stereo->Handle(), 1), 2);
    // A movie without tracks and a track number past the last both count as 0 channels, with no
    // exception.
    EXPECT_EQ(env.NumberOfChannelsInTrack(silent->Handle(), 1), 0);
    EXPECT_EQ(env.NumberOfChannelsInTrack(stereo->Handle(), 2), 0);

    struct Case {
        int mode;
        double mono, stereo;
    };
    // The mode is shared by the whole program, so it is put back at the end. The checks in the
    // loop are non-fatal, which means a failed one doesn't skip that step.
    const int savedMode = ModOutputs::OutputMode;
    // In modes 1 and 2 a stereo track is scaled by 0.7 and a mono one is left at 1.0. Modes 3 and
    // 4 leave both unchanged.
    for (const Case& c : {Case{1, 1.0, 0.7}, Case{2, 1.0, 0.7}, Case{3, 1.0, 1.0}, Case{4, 1.0, 1.0}}) {
        ModOutputs::OutputMode = c.mode;
        EXPECT_EQ(env.GetMultiplicativeGainModifier(1, mono->Handle(), 1), c.mono) << c.mode;
        EXPECT_EQ(env.GetMultiplicativeGainModifier(1, stereo->Handle(), 1), c.stereo) << c.mode;
    }
    ModOutputs::OutputMode = savedMode;
}
