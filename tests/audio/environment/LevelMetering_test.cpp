// The VU meters of the two-movie modes: the values a deck's levels give on each side, from
// levels of our choosing and from what the movie layer really meters.
#include "audio/ModQuicktimeExtensions.h"
#include "audio/NativeBytes.h"
#include "audio/environment/AMB_Mode1.h"
#include "audio/environment/InternalMixer.h"
#include "media/MoviePlayback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace envtest;
using testsupport::FakeCrossfader;
using testsupport::FakeDevice;
namespace media = platform::media;
namespace Controls = RackControls;

namespace {

// Meters the levels the test gives (dB per channel of the track), as the movie layer fills
// the records: as many channels as the record holds and the track has.
class GivenLevels : public AMB_Mode1 {
public:
    using AMB_Mode1::AMB_Mode1;
    // Read afresh at each metering call, so a test changes the levels simply by assigning here.
    std::vector<float> decibels;

protected:
    // Only the average record is filled; the peak record is left as it came.
    int32_t ReadTrackLevels(int32_t, QTAudioVolumeLevels& average, QTAudioVolumeLevels&) override {
        // The buffer is a 4-byte count followed by 4 bytes a channel: one of 8 bytes has room for
        // (8 - 4) / 4 = 1 level.
        const int room = int((average.AudioVolumeLevels().size() - 4) / 4);
        const int filled = std::min(room, int(decibels.size()));
        // The count says how many of the levels that follow are valid, so it is the smaller of the
        // room and the levels given, and 0 when none are given.
        NativeBytes::Write(average.AudioVolumeLevels(), 0, int32_t(filled));
        for (int i = 0; i < filled; ++i)
            NativeBytes::Write(average.AudioVolumeLevels(), 4 + 4 * i, decibels[size_t(i)]);
        return 0;
    }
};

// -7 marks a side that was not written, which a metered silence of 0 would not show.
struct Levels {
    int32_t left = -7, right = -7;
    bool operator==(const Levels&) const = default;
};

// Lets a failed comparison print as 512/51.
std::ostream& operator<<(std::ostream& out, const Levels& levels) {
    return out << levels.left << "/" << levels.right;
}

// The call has to return 0 even when it reads nothing; the caller tells that case by the -7s left
// in place.
Levels Read(AMB_Base& env, int deck, bool master) {
    Levels levels;
    EXPECT_EQ(env.GetAudioLevels(deck, master, levels.left, levels.right), 0);
    return levels;
}

} // namespace

// One deck is read on both sides with the same levels while gain, channel fader and crossfader
// change, so a difference between the two columns comes from the live side's controls.
TEST(LevelMetering, TheLiveSideFollowsGainFadersAndCrossfaderTheCueSideTheGainAlone) {
    // A power ratio of 0.501 in decibels, about -3. Turned back and multiplied by the gain of 256
    // it gives 128.3, which reads as 128.
    const float minus3 = float(10 * std::log10(0.501));
    struct Case {
        const char* name;
        std::vector<float> decibels;
        int gain, fader;
        bool crossfaderShown;
        Levels master, cue;
    };
    // A level is 10^(dB/10) times the gain: at 512, 0 dB gives 512 and -10 dB gives 51.2, read as
    // 51. With no channels in the record the live side writes zeros, while the cue side leaves its
    // outputs untouched.
    const Case cases[] = {
        {"mono at -3 dB", {minus3}, 256, 255, false, {128, 128}, {128, 128}},
        {"stereo 0 and -10 dB at gain 512", {0, -10}, 512, 255, false, {512, 51}, {512, 51}},
        {"channel fader at the bottom", {0, -10}, 512, 0, false, {0, 0}, {512, 51}},
        {"deck on neither side of the crossfader", {0, -10}, 512, 255, true, {0, 0}, {512, 51}},
        {"a record of no channels", {}, 256, 255, false, {0, 0}, {-7, -7}},
    };
    InternalMixer mixer(1, [] { return std::make_unique<GivenLevels>(true); });
    auto& env = static_cast<GivenLevels&>(mixer.env);
    // Two tones make two channels, so the records have room for both levels of the stereo cases.
    mixer.Load(1, mixer.movies.StoppedMovie({440, 440}, 1, false),
               mixer.movies.StoppedMovie({440, 440}, 1, false));
    mixer.rack.Get<FakeCrossfader>(Controls::CrossFader).amount = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env.decibels = c.decibels;
        mixer.Knob(Controls::ChannelGain, 1).value512 = c.gain;
        mixer.Fader(1).value255 = c.fader;
        mixer.rack.Get<FakeDevice>(Controls::RackDeviceCrossfaders, 1).hidden = !c.crossfaderShown;
        EXPECT_EQ(Read(env, 1, true), c.master);
        EXPECT_EQ(Read(env, 1, false), c.cue);
    }

    // A mono load after the stereo one sizes every record for one channel, deck 1's too.
    mixer.Knob(Controls::ChannelGain, 1).value512 = 256;
    mixer.Fader(1).value255 = 255;
    mixer.rack.Get<FakeDevice>(Controls::RackDeviceCrossfaders, 1).hidden = true;
    mixer.Load(2, mixer.movies.StoppedMovie({440}, 1, false), mixer.movies.StoppedMovie({440}, 1, false));
    // Two levels are offered but the record now has room for one: -10 dB is dropped, and 0 dB at a
    // gain of 256 gives 256 on both sides.
    env.decibels = {0, -10};
    EXPECT_EQ(Read(env, 1, true), (Levels{256, 256}));
    EXPECT_EQ(Read(env, 1, false), (Levels{256, 256}));

    // Without the cue movie, or without the rack for the live side: nothing read.
    EXPECT_EQ(Read(env, 3, false), Levels{});
    // Deck 2 keeps its master and loses only its cue movie, whereas deck 3 was never loaded.
    env.SlaveMovies[2].reset();
    EXPECT_EQ(Read(env, 2, false), Levels{});
}

TEST(LevelMetering, TonesTheMovieLayerMetersReadOnBothSidesWithinOneUnit) {
    // Full amplitude gives 1 / 2 * 256 = 128 for deck 1; 0.8 gives 0.64 / 2 * 256 = 81.9 for deck
    // 2.
    InternalMixer mixer(1);
    // Sines: power a^2 / 2 against a full-scale square, times the gain of 256.
    mixer.Load(1, mixer.movies.StoppedMovie({440, 660}, 4, false, 1.0),
               mixer.movies.StoppedMovie({440, 660}, 4, false, 1.0));
    mixer.Load(2, mixer.movies.StoppedMovie({550}, 4, false, 0.8),
               mixer.movies.StoppedMovie({550}, 4, false, 0.8));
    // Lowers deck 1's live side to 128 * 128 / 255, about 64, while its cue side stays at 128.
    mixer.Fader(1).value255 = 128;
    for (int deck : {1, 2}) {
        // Load applied the volumes with the fader where it stood then, so they are applied again
        // after the move.
        mixer.env.SetChannelVolume(deck);
        mixer.env.StartMovie(deck);
        // The test never calls TaskAllChannels, so the cue is started by a call of its own and not
        // left to the slaving.
        media::StartMovie(mixer.Cue(deck));
    }
    mixer.movies.Render(kRate);
    const Levels master1 = Read(mixer.env, 1, true);
    const Levels cue1 = Read(mixer.env, 1, false);
    EXPECT_NEAR(master1.left, 128 * 128 / 255.0, 1);
    EXPECT_NEAR(cue1.left, 128, 1);
    EXPECT_EQ(master1.left, master1.right) << "records sized for deck 2's one channel";
    const Levels cue2 = Read(mixer.env, 2, false);
    EXPECT_NEAR(cue2.left, 0.32 * 256, 1);
    EXPECT_EQ(cue2.left, cue2.right) << "a mono deck on both sides";
    const Levels master2 = Read(mixer.env, 2, true);
    EXPECT_NEAR(master2.left, 0.32 * 256, 1);
    EXPECT_EQ(master2.left, master2.right);
}

// The number of levels filled is the smaller of the track's channels and the record's: one into
// two gives 1, two into one gives 1, two into none gives 0.
TEST(LevelMetering, AMonoTrackReadIntoRecordsForTwoFillsOneChannel) {
    struct Case {
        std::vector<double> tones;
        int recordChannels, filled;
    };
    for (const Case& c : {Case{{440}, 2, 1}, Case{{440, 660}, 1, 1}, Case{{440, 660}, 0, 0}}) {
        VirtualDeviceMovies device(2);
        const int32_t movie = device.PlayingMovie(c.tones);
        // Metering is switched on before the render, so that the 4096 frames pass while it is
        // measuring.
        ASSERT_EQ(ModQuicktimeExtensions::QTSetTrackAudioVolumeMeteringEnabled(movie, 1, true), 0);
        device.Render(4096);
        QTAudioVolumeLevels average(c.recordChannels);
        QTAudioVolumeLevels peak(c.recordChannels);
        ASSERT_EQ(ModQuicktimeExtensions::QTGetTrackAudioVolumeLevels(movie, 1, average, peak), 0);
        // The record reports the channels that were filled in, not the number it was constructed
        // for.
        EXPECT_EQ(average.GetNumberOfChannels(), c.filled) << c.tones.size() << " into " << c.recordChannels;
        EXPECT_EQ(peak.GetNumberOfChannels(), c.filled);
    }
}
