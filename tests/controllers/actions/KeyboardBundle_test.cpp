// The shipped keyboard bundle on the real rack: every row of its key map, pressed on the rack's
// window, does what the row says on the current deck and its channel; held keys move their
// control until released, Shift takes a slider to its end at the first tick, a key held when
// the program is left stops there, and a key pressed while a load warms up acts once it ends.
// A bundle of the user's own beside it gets every key too, each once.
#include "ShippedBundles.h"

#include "audio/environment/ModAmbiro.h"
#include "audio/environment/MoviePlayerControl.h"
#include "controllers/CustomCarbonEvents.h"
#include "controllers/DJControllerSubsystem.h"
#include "deck/QuendalF.h"
#include "media/MoviePlayback.h"
#include "songloading/LoadFixtures.h"
#include "support/PlistFixtures.h"
#include "support/TempDir.h"
#include "texts/ModLocalisation.h"

#include <QApplication>

#include <functional>
#include <map>
#include <set>

namespace actions {
namespace {

using bundletables::KeyRow;

// The number among a row's arguments: a held key's direction, or the deck it selects.
int Number(const KeyRow& row) {
    for (const QString& argument : row.arguments.split(u','))
        if (bool ok = false; argument.trimmed().toInt(&ok), ok)
            return argument.trimmed().toInt();
    return 0;
}

int Sign(int value) {
    return (value > 0) - (value < 0);
}

struct KeyboardBundle : ShippedBundles {
    // Output mode 1: the mixer keys work the on-screen mixer and crossfader.
    KeyboardBundle() { outputMode = 1; }
    void SetUp() override {
        ShippedBundles::SetUp();
        ASSERT_TRUE(LoadDeck(1));
    }
    void Start(const std::optional<std::filesystem::path>& userPlugIns = std::nullopt) {
        LoadBundles(userPlugIns);
        rack->SetCurrentTabbableControl(1);
    }

    QuendalF& Deck1() { return rack->Deck(1); }
    // The rate deck `deck`'s movie plays at, 1 the normal speed.
    double HeardRate(int deck) {
        int32_t rate = 0;
        const auto& player = rack->Checked<MasterMoviePlayer>(RackControls::MasterCDSoundPlayer, deck);
        EXPECT_EQ(platform::media::GetMovieRate(player.Movie()->Handle(), &rate), 0);
        return rate / 65536.0;
    }
    void Tap(const KeyRow& row) {
        Press(row.code);
        Release(row.code);
    }
    // Holds the row's key for `ms` of the stepped clock; the value read before and after.
    std::pair<int, int> Held(const KeyRow& row, const std::function<int()>& read, int ms = 300) {
        const int before = read();
        Press(row.code);
        Hold(ms);
        Release(row.code);
        Hold(100);
        const int after = read();
        Hold(300);
        EXPECT_EQ(read(), after) << "the release ended the timer";
        return {before, after};
    }

    // A held key moves its mixer control from the middle of its range the way the row says:
    // up and left read higher (the crossfader reads N at its left end), down and right lower.
    void HeldFromTheMiddle(const KeyRow& row, const std::string& control, std::vector<Value> channel) {
        const bool higher =
            row.said.contains(QLatin1String(" up")) || row.said.contains(QLatin1String(" left"));
        std::vector<Value> set{Int(128)};
        set.insert(set.end(), channel.begin(), channel.end());
        Call((control + "SetPosition0to255").c_str(), set);
        const std::string getter = control + "GetPosition0to255";
        const auto [before, after] = Held(row, [&] { return ReadInt(getter.c_str(), channel); });
        EXPECT_EQ(Sign(after - before), higher ? 1 : -1) << control;
    }

    std::map<QString, std::function<void(const KeyRow&)>> Checks();
};

std::map<QString, std::function<void(const KeyRow&)>> KeyboardBundle::Checks() {
    std::map<QString, std::function<void(const KeyRow&)>> checks;
    for (auto& [action, check] : DeckOneTapChecks())
        checks.emplace(action, [this, check = check](const KeyRow& row) { check([&] { Tap(row); }); });
    const auto deck = std::vector<Value>{Int(1)};
    checks.insert({
        {"TempoSlider_Start",
         [this, deck](const KeyRow& row) {
             Call("TempoSlider_Centre", deck);
             Call("CDPlayer_PlayCDPlayer", deck);
             const auto [before, after] =
                 Held(row, [&] { return ReadInt("TempoSlider_GetPosition1000to1000", deck); });
             EXPECT_EQ(Sign(after), Number(row));
             EXPECT_LT(std::abs(after), 1000);
             // The deck plays at the rate the fader shows: 1000 is +10 %.
             EXPECT_NEAR(HeardRate(1), 1.0 + after / 10000.0, 1e-4);
             Call("CDPlayer_CueCDPlayer", deck);
             // With Shift, the first tick takes the fader to its end.
             Call("TempoSlider_Centre", deck);
             Press(row.code, Qt::ShiftModifier);
             Hold(50);
             EXPECT_EQ(ReadInt("TempoSlider_GetPosition1000to1000", deck), 1000 * Number(row));
             Release(row.code);
             Hold(100);
             Call("TempoSlider_Centre", deck);
         }},
        {"CDPlayer_PitchBend_Start",
         [this, deck](const KeyRow& row) {
             Call("CDPlayer_PlayCDPlayer", deck);
             Press(row.code);
             Hold(100);
             EXPECT_EQ(Deck1().props.PitchBendMode, Number(row)) << "bending while held";
             Release(row.code);
             Hold(200);
             EXPECT_EQ(Deck1().props.PitchBendMode, 0);
             Call("CDPlayer_CueCDPlayer", deck);
         }},
        {"JogWheel_Start",
         [this, deck](const KeyRow& row) {
             // A cued deck: the held jog wheel searches through the track.
             ModAmbiro::Ambiro->SetPosition(1, 4);
             Press(row.code);
             Hold(300);
             Release(row.code);
             Hold(100);
             const double moved = ModAmbiro::Ambiro->GetPosition(1) - 4;
             EXPECT_EQ(Sign(moved > 0.001 ? 1 : moved < -0.001 ? -1 : 0), Number(row));
             EXPECT_FALSE(Call("JogWheel_IsMoving", deck).integer);
         }},
        {"ChannelVolumeSlider_Start",
         [this, deck](const KeyRow& row) { HeldFromTheMiddle(row, "ChannelVolumeSlider_", deck); }},
        {"ChannelHiTwister_Start",
         [this, deck](const KeyRow& row) { HeldFromTheMiddle(row, "ChannelHiTwister_", deck); }},
        {"ChannelMidTwister_Start",
         [this, deck](const KeyRow& row) { HeldFromTheMiddle(row, "ChannelMidTwister_", deck); }},
        {"ChannelLowTwister_Start",
         [this, deck](const KeyRow& row) { HeldFromTheMiddle(row, "ChannelLowTwister_", deck); }},
        {"Mixer_ToggleMixerCue",
         [this, deck](const KeyRow& row) {
             const bool cued = ReadBool("Mixer_GetChannelMixerCueState", deck);
             Tap(row);
             EXPECT_NE(ReadBool("Mixer_GetChannelMixerCueState", deck), cued);
         }},
        {"CrossfaderSlider_Start",
         [this](const KeyRow& row) { HeldFromTheMiddle(row, "CrossfaderSlider_", {}); }},
        {"CrossfaderSlider_Centre",
         [this](const KeyRow& row) {
             Call("CrossfaderSlider_MoveToFullLeft");
             ASSERT_NE(ReadInt("CrossfaderSlider_GetLastZ"), ReadInt("CrossfaderSlider_GetCentreZ"));
             Tap(row);
             EXPECT_EQ(ReadInt("CrossfaderSlider_GetLastZ"), ReadInt("CrossfaderSlider_GetCentreZ"));
         }},
        {"Rack_SelectCDPlayer",
         [this, deck](const KeyRow& row) {
             Tap(row);
             EXPECT_EQ(ReadInt("Rack_GetCurrentCDPlayer"), Number(row));
             rack->SetCurrentTabbableControl(1);
         }},
    });
    return checks;
}

TEST_F(KeyboardBundle, EveryRowOfTheKeyMapDoesWhatItSays) {
    Start();
    const QList<KeyRow> rows = bundletables::KeyMap();
    ASSERT_GE(rows.size(), 20) << "the key map is read from the bundle";
    auto checks = Checks();
    std::set<QString> unchecked;
    for (const KeyRow& row : rows) {
        SCOPED_TRACE(row.said.toStdString());
        const auto check = checks.find(row.action);
        if (check == checks.end()) {
            unchecked.insert(row.action);
            continue;
        }
        EXPECT_EQ(row.held, row.action.endsWith(QStringLiteral("_Start")));
        check->second(row);
        EXPECT_TRUE(subsystem->Registry().HeldKeys.empty());
    }
    EXPECT_TRUE(unchecked.empty()) << unchecked.size() << " rows without a check, the first "
                                   << unchecked.begin()->toStdString();
}

TEST_F(KeyboardBundle, AKeyHeldWhenTheProgramIsLeftStopsThere) {
    Start();
    Call("TempoSlider_Centre", {Int(1)});
    Press(126);
    Hold(200);
    const int moved = ReadInt("TempoSlider_GetPosition1000to1000", {Int(1)});
    EXPECT_GT(moved, 0);
    QApplicationStateChangeEvent inactive(Qt::ApplicationInactive);
    QCoreApplication::sendEvent(qApp, &inactive);
    Hold(500);
    EXPECT_LE(ReadInt("TempoSlider_GetPosition1000to1000", {Int(1)}), moved + 10) << "no timer kept going";
    const int stopped = ReadInt("TempoSlider_GetPosition1000to1000", {Int(1)});
    Hold(500);
    EXPECT_EQ(ReadInt("TempoSlider_GetPosition1000to1000", {Int(1)}), stopped);
    Release(126);
}

TEST_F(KeyboardBundle, KeysPressedDuringALoadsWarmUpActOnceItEnds) {
    Start();
    StartLoad(1, 2);
    const auto title = [this] { return rack->Checked<RackText>(RackControls::CDCurrentTrackText, 1).Text(); };
    ASSERT_TRUE(loadtest::RunLoopUntil([&] { return title() == ModLocalisation::Text_CacheingAudio(); }));
    Press(49); // Space: play
    Release(49);
    EXPECT_FALSE(ReadBool("CDPlayer_GetIsPlaying", {Int(1)})) << "the deck still warms up";
    ASSERT_TRUE(Settle(1));
    EXPECT_TRUE(ReadBool("CDPlayer_GetIsPlaying", {Int(1)})) << "Space played the track once it was ready";
    EXPECT_TRUE(subsystem->Registry().HeldKeys.empty());
}

TEST_F(KeyboardBundle, AUsersBundleBesideTheShippedOneGetsEveryKeyAndEachBundleOnce) {
    const testsupport::TempDir support;
    const auto resources = testsupport::WriteBundle(
        support.path() / "Plug-Ins/Key Log.plugin",
        testsupport::PlistDictionary(
            {{"CFBundleName", testsupport::PlistString("Key Log")},
             {"ControllerSuperClass", testsupport::PlistString("DJControllerKeyboard")},
             {"ControllerUniqueID", testsupport::PlistString("KLOG")},
             {"ControllerMinimumQuendalVersion", testsupport::PlistString("1.0.0")},
             {"CFBundleVersion", testsupport::PlistString("1.0")},
             {"CFBundleGetInfoString", testsupport::PlistString("Key Log 1.0")},
             {"ControllerWriteDebugMessages", testsupport::PlistBoolean(true)}}),
        testsupport::PlistFormat::Xml);
    testsupport::WriteFile(resources / "ReceiveEvent.ctlscript",
                           "DebugLog(\"key \" + CStr(inParam1) + \" \" + CStr(inParam2))");
    Start(support.path());
    Sent();
    Press(49);
    Release(49);
    EXPECT_TRUE(ReadBool("CDPlayer_GetIsPlaying", {Int(1)})) << "the shipped bundle played the deck once";
    EXPECT_EQ(Sent().filter(QStringLiteral("key ")), (QStringList{"key 49 1", "key 49 0"}));
}

} // namespace
} // namespace actions
