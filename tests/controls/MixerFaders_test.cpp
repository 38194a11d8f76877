// The volume, tempo and crossfade faders on the test rack: their scales and what a move
// asks of the audio environment, the deck and the controllers.
#include "controls/CrossfadeSlider.h"
#include "controls/MixerControlsFixture.h"
#include "controls/TempoSlider.h"
#include "controls/VolumeSlider.h"
#include "prefs/ModPrefs.h"
#include "support/qt/MouseEvents.h"

#include <array>
#include <functional>

namespace {

using MixerFaders = MixerControls;

TEST_F(MixerFaders, OpeningPlacesEveryFaderAndReportsNothing) {
    for (int i = 0; i <= 4; ++i) {
        auto& volume = Control<VolumeSlider>("ChannelVolSlider", i);
        // The travel is the control's length less the 21 pixels of the knob, here 98.
        EXPECT_EQ(volume.maxZ, 119 - 21);
        EXPECT_EQ(volume.knobVal0to255(), 255) << i;
    }
    auto& tempo = Control<TempoSlider>("CDTempoSlider", 1);
    EXPECT_EQ(tempo.maxZ, 140);
    EXPECT_EQ(tempo.lastZ, 70);
    EXPECT_EQ(tempo.knobVal1000to1000(), 0);
    auto& crossfader = Control<CrossfadeSlider>("CrossFader");
    // With orientation 0 the travel runs along the width, and the knob opens at its middle, 98 / 2
    // = 49.
    EXPECT_EQ(crossfader.orientation, 0);
    EXPECT_EQ(crossfader.maxZ, 119 - 21);
    EXPECT_EQ(crossfader.lastZ, 49);
    EXPECT_EQ(crossfader.savedZ, 49);
    EXPECT_EQ(TakeCalls(), QStringList{});
}

TEST_F(MixerFaders, VolumeMovesGoToTheEnvironmentThenToTheControllers) {
    struct Case {
        int index;
        std::function<void(VolumeSlider&)> move;
        QStringList calls;
    };
    // Maximum means the largest z, the bottom of the travel, where the volume is 0. The master
    // fader opens at the top, so 49 of 98 pixels down leaves 127.5, sent as 127.
    const Case cases[] = {
        {3,
         [](VolumeSlider& f) { f.AutoMoveKnobToMaximum(); },
         {QStringLiteral("SetChannelVolume 3"),
          QStringLiteral("c1:DrawChannelVolume(inPlayer,3,inVolume,0)")}},
        {3,
         [](VolumeSlider& f) { f.AutoMoveKnobToMinimum(); },
         {QStringLiteral("SetChannelVolume 3"),
          QStringLiteral("c1:DrawChannelVolume(inPlayer,3,inVolume,255)")}},
        {0,
         [](VolumeSlider& f) { f.AutoMoveKnobByAmount(49); },
         {QStringLiteral("SetAllChannelVolumes"), QStringLiteral("c1:DrawMasterVolume(inVolume,127)")}},
        {1,
         [](VolumeSlider& f) { f.AutoSetPosition0To127(127); },
         {QStringLiteral("SetChannelVolume 1"),
          QStringLiteral("c1:DrawChannelVolume(inPlayer,1,inVolume,0)")}},
    };
    // The cases share one rack and run in order: the first leaves fader 3 at the bottom, so that
    // the second has a way back up to travel.
    for (const Case& c : cases) {
        c.move(Control<VolumeSlider>("ChannelVolSlider", c.index));
        EXPECT_EQ(TakeCalls(), c.calls) << c.index;
    }
}

TEST_F(MixerFaders, AVolumeFaderOfAnotherIndexReportsNothing) {
    VolumeSlider other;
    // Index 5 lies outside the 0 to 4 used on the rack. The size is set before Event_Open, as the
    // travel is worked out from it.
    other.SetControl(QStringLiteral("ChannelVolSlider"), 5);
    other.resize(51, 119);
    other.Event_Open();
    other.AutoMoveKnobByAmount(10);
    EXPECT_EQ(TakeCalls(), QStringList{});
}

TEST_F(MixerFaders, TheTempoFadersScale) {
    auto& tempo = Control<TempoSlider>("CDTempoSlider", 2);
    // The 70 pixels on either side of the centre span 1000, so one pixel is 14.28 and reads as 14.
    // Setting z of 140 on a travel of 140 lands on that very pixel.
    const std::pair<int, int> cases[] = {{69, -14}, {71, 14}, {70, 0}, {0, -1000}, {140, 1000}, {35, -500}};
    for (const auto& [z, expected] : cases) {
        tempo.AutoSetPosition0ToN(z, 140);
        ASSERT_EQ(tempo.lastZ, z);
        EXPECT_EQ(tempo.knobVal1000to1000(), expected) << z;
    }
    // One precise step from the centre: 0.01 %, the knob still on the centre pixel.
    tempo.AutoCentre();
    // A precise step is finer than a pixel, so the value has to be kept apart from lastZ.
    tempo.MovePrecisely(1);
    EXPECT_EQ(tempo.knobVal1000to1000(), 1);
    EXPECT_EQ(tempo.lastZ, 70);
}

TEST_F(MixerFaders, TheTempoFaderDraggedToTheCentreReadsExactlyZero) {
    auto& tempo = Control<TempoSlider>("CDTempoSlider", 1);
    // Leaves the value 3 steps off zero with the knob still on pixel 70, the offset that the drag
    // has to discard.
    tempo.MovePrecisely(3);
    const int grab = tempo.lastZ + 5;
    // The knob keeps its distance of 5 to the pointer: y 105 puts it on 100, y 75 back on 70. The
    // drag clears the precise mark, so the value comes from the pixel again.
    SendDrag(tempo, {22, grab}, {{22, grab + 30}, {22, grab}}); // away and back to the centre pixel
    EXPECT_EQ(tempo.lastZ, 70);
    EXPECT_FALSE(tempo.LastActionWasPrecise);
    EXPECT_EQ(tempo.knobVal1000to1000(), 0);
}

TEST_F(MixerFaders, ATempoMoveHasItsDeckApplyTheRateAndRedrawItsTempo) {
    // The patch of the deck's picture that one step of the tempo must change. Deck 3 is compared
    // as well, to show that only the fader's own deck redraws.
    const QRect sign(141, 62, 9, 5);
    const QImage before4 = rack.Deck(4).Surface().copy(sign), before3 = rack.Deck(3).Surface().copy(sign);
    Control<TempoSlider>("CDTempoSlider", 4).MovePrecisely(1);
    EXPECT_NE(rack.Deck(4).Surface().copy(sign), before4);
    EXPECT_EQ(rack.Deck(3).Surface().copy(sign), before3);
    EXPECT_EQ(TakeCalls(), QStringList{}); // a stopped, empty deck asks nothing of the environment
    rack.Close();
    Control<TempoSlider>("CDTempoSlider", 4).AutoMoveKnobByAmount(1); // no rack: nothing
}

TEST_F(MixerFaders, ACrossfaderMoveRecomputesEveryVolumeAndTellsTheControllers) {
    // Far more than the travel, so the knob stops at 0. The script carries both ends and the
    // centre along with the position.
    Control<CrossfadeSlider>("CrossFader").AutoMoveKnobByAmount(-1000);
    EXPECT_EQ(TakeCalls(),
              (QStringList{QStringLiteral("SetAllChannelVolumes"),
                           QStringLiteral("c1:DrawCrossfader(minZ,0,lastZ,0,maxZ,98,centreZ,49)")}));
}

TEST_F(MixerFaders, RestoringBeforeAnySaveGoesToTheCentreOrTheTop) {
    struct Case {
        const char* name;
        int index;
        int z;
    };
    // The move by 20 gives the load something to undo: the crossfader returns from 69 to 49. The
    // tempo fader goes to the top, 0, and not to its own centre at 70.
    const Case cases[] = {{"CrossFader", -1, 49}, {"ChannelVolSlider", 2, 0}, {"CDTempoSlider", 2, 0}};
    for (const Case& c : cases) {
        auto& fader = Control<GenericSlider>(c.name, c.index);
        fader.AutoMoveKnobByAmount(20);
        fader.LoadPosition();
        EXPECT_EQ(fader.lastZ, c.z) << c.name;
    }
}

TEST_F(MixerFaders, TheEnvironmentFindsTheFadersOnTheRack) {
    Control<VolumeSlider>("ChannelVolSlider", 0).AutoMoveKnobToMaximum();
    Control<CrossfadeSlider>("CrossFader").AutoMoveKnobToMaximum();
    // Looks the controls up by the interfaces RackFader and RackCrossfader instead of the slider
    // classes. Fader 4 was left alone and must still read 255.
    const Rack& found = ModPrefs::CheckedRack();
    EXPECT_EQ(found.Checked<RackFader>(RackControls::ChannelVolSlider, 0).knobVal0to255(), 0);
    EXPECT_EQ(found.Checked<RackFader>(RackControls::ChannelVolSlider, 4).knobVal0to255(), 255);
    EXPECT_EQ(found.Checked<RackCrossfader>(RackControls::CrossFader).Left0to1(), 0);
    EXPECT_EQ(found.Checked<RackCrossfader>(RackControls::CrossFader).Right0to1(), 1);
}

// A crossfader with a travel of 100 pixels.
struct CrossfaderCurves : ::testing::Test {
    CrossfadeSlider crossfader;
    // A copy of the global setting, taken before a test changes it. The destructor writes it back,
    // so later tests find it as it was.
    std::array<bool, 9> assignments = ModPrefs::PrefsCrossfaderChannelActive;
    CrossfaderCurves() {
        crossfader.resize(121, 55);
        crossfader.Event_Open();
    }
    ~CrossfaderCurves() override { ModPrefs::PrefsCrossfaderChannelActive = assignments; }
};

// Each side is full from its own end to the middle, then falls in a straight line: at 75 the left
// is (100 - 75) / 50 = 0.5.
TEST_F(CrossfaderCurves, BothSidesAlongTheTravel) {
    ASSERT_EQ(crossfader.maxZ, 100);
    const struct {
        int z;
        double left, right;
    } cases[] = {{0, 1, 0}, {25, 1, 0.5}, {50, 1, 1}, {75, 0.5, 1}, {100, 0, 1}};
    for (const auto& c : cases) {
        crossfader.lastZ = c.z;
        EXPECT_DOUBLE_EQ(crossfader.Left0to1(), c.left) << c.z;
        EXPECT_DOUBLE_EQ(crossfader.Right0to1(), c.right) << c.z;
    }
}

// A channel on both sides gets the louder one, so it stays at 1 along the whole travel; at 75 that
// is 1 from the right, not 0.5 from the left. A channel on neither side is silent.
TEST_F(CrossfaderCurves, EachChannelByItsAssignment) {
    const struct {
        bool left, right;
        double atLeft, atMiddle, at75, atRight;
    } cases[] = {{false, false, 0, 0, 0, 0},
                 {true, true, 1, 1, 1, 1},
                 {true, false, 1, 1, 0.5, 0},
                 {false, true, 0, 1, 1, 1}};
    for (int channel = 1; channel <= 4; ++channel) {
        const auto& c = cases[channel - 1];
        ModPrefs::PrefsCrossfaderChannelActive[size_t(channel)] = c.left;
        // The right side's flags follow the four of the left: channel 3 uses entries 3 and 7.
        ModPrefs::PrefsCrossfaderChannelActive[size_t(channel) + 4] = c.right;
    }
    for (int channel = 1; channel <= 4; ++channel) {
        const auto& c = cases[channel - 1];
        const std::pair<int, double> positions[] = {
            {0, c.atLeft}, {50, c.atMiddle}, {75, c.at75}, {100, c.atRight}};
        for (const auto& [z, amount] : positions) {
            crossfader.lastZ = z;
            EXPECT_DOUBLE_EQ(crossfader.ChannelAmount0to1(channel), amount) << channel << " at " << z;
        }
    }
    EXPECT_THROW(crossfader.ChannelAmount0to1(0), OutOfBoundsException);
    // Entry 5 exists in the array, as channel 1's right side, so the array's own bounds would not
    // catch this channel number.
    EXPECT_THROW(crossfader.ChannelAmount0to1(5), OutOfBoundsException);
}

} // namespace
