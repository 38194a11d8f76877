// OK of the output preferences window with the real audio environment: the rebuilt
// environment is the chosen mode's, and the rack follows its use of the on-screen mixer.
#include "app/AmbiroEnvironment.h"
#include "audio/VirtualDeviceMovies.h"
#include "audio/environment/AMB_Base.h"
#include "audio/environment/ModAmbiro.h"
#include "audio/environment/Movie.h"
#include "core/App.h"
#include "core/ModalRecorder.h"
#include "prefs/ModPrefs.h"
#include "prefswindows/output/OutputDevicesFixture.h"
#include "prefswindows/output/OutputPreferencesWindow.h"
#include "prefswindows/output/OutputSettings.h"
#include "prefswindows/output/RecordingFollowUps.h"
#include "support/qt/FakeRack.h"

#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// Mode 2 plays through the decks directly and mode 3 through the internal mixer, so this change
// needs the question, a real rebuild and the showing of the rack's mixer devices.
TEST(OutputPreferencesEnvironment, FromMode2To3TheNewEnvironmentMixesOnScreenAndTheRackShowsTheDevices) {
    App app;
    const OutputDevicesFixture devices({{"A", 2}, {"B", 4}});
    const OutputSettingsRestorer restorer;
    const bool prefsLoaded = ModPrefs::PrefsLoaded;
    ModPrefs::PrefsLoaded = true;
    testsupport::FakeRack rack;
    VirtualDeviceMovies movies(2);
    // Mode 3's devices are set beforehand, so that choosing its page is enough to pass the device
    // check.
    ModOutputs::OutputMode = 2;
    ModOutputs::Mode2StereoOutputDeviceUniqueID = QStringLiteral("B");
    ModOutputs::Mode3MasterOutputDeviceUniqueID = QStringLiteral("A");
    ModOutputs::Mode3CueOutputDeviceUniqueID = QStringLiteral("B");
    AmbiroEnvironment environment;
    environment.InitialiseAmbiro(true);
    // Puts a movie in deck 1 of the real environment, which is what makes OK ask before emptying.
    ModAmbiro::Ambiro->MasterMovies[1] = Movie::OpenMovieHandleMBS(movies.BlankMovie());
    ASSERT_TRUE(environment.MovieIsLoaded(1));
    ASSERT_FALSE(environment.UsesInternalMixerAndCrossfader());

    QStringList trace;
    RecordingFollowUps followUps(trace);
    OutputPreferencesWindow window(environment, followUps);
    window.show();
    window.PrefsTabPanel().setCurrentIndex(2);

    ModalRecorder recorder;
    // Kept for comparison only: after OK the environment it points to has been replaced, so it
    // must not be dereferenced.
    const AMB_Base* before = ModAmbiro::Ambiro.get();
    // Both start with values that fail the expectations below, so a question that never appears
    // cannot pass unnoticed.
    bool oldEnvironmentDuringQuestion = false;
    QStringList traceDuringQuestion{"not asked"};
    recorder.SetWhileShown([&](const MessageDialog&) {
        oldEnvironmentDuringQuestion = ModAmbiro::Ambiro.get() == before && environment.MovieIsLoaded(1);
        traceDuringQuestion = trace;
    });
    window.Controls().Get<QPushButton>(QStringLiteral("OKButton")).click();

    EXPECT_EQ(recorder.Dialogs().size(), 1);
    EXPECT_TRUE(oldEnvironmentDuringQuestion);
    EXPECT_TRUE(traceDuringQuestion.isEmpty()) << "the question comes first";
    EXPECT_EQ(ModOutputs::OutputMode, 3);
    ASSERT_TRUE(environment.Exists());
    EXPECT_TRUE(environment.UsesInternalMixerAndCrossfader());
    // The follow-ups only record the emptying, so the movie is gone because the environment is
    // new.
    EXPECT_FALSE(environment.MovieIsLoaded(1));
    EXPECT_EQ(ModAmbiro::Ambiro->MasterMoviePlayers[1],
              &rack.Get<MasterMoviePlayer>(RackControls::MasterCDSoundPlayer, 1))
        << "bound to the rack's players";
    // Holds no InitialiseAmbiro entry, unlike the lists recorded with the fake environment: here
    // the rebuild really happens.
    EXPECT_EQ(trace, (QStringList{"EmptyCDPlayer(1)", "EmptyCDPlayer(2)", "EmptyCDPlayer(3)",
                                  "EmptyCDPlayer(4)", "SuggestStop", "Show RackDeviceCrossfaders(1)",
                                  "Show RackDeviceInternalMixers(1)", "Refresh"}));
    EXPECT_TRUE(window.isHidden());

    // The environment is held by ModAmbiro, beyond this test's scope, and points at the rack's
    // players, so it is released while the rack still lives.
    environment.ReleaseAmbiro();
    ModPrefs::PrefsLoaded = prefsLoaded;
}

} // namespace
