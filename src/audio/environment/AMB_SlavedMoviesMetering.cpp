// The VU meters of the two-movie modes: the movie layer meters each movie's first sound track,
// and a read scales its average level by what the mixer does to the deck on that side.
#include "audio/ModOutputs.h"
#include "audio/ModQuicktimeExtensions.h"
#include "audio/environment/AMB_SlavedMovies.h"
#include "audio/environment/DeckIndex.h"
#include "core/ModLogging.h"
#include "fourcc/FourCC.h"
#include "roles/rack/Rack.h"

namespace {

using namespace ModQuicktimeExtensions;
using ModLogging::LogInfoEvent;
namespace Controls = RackControls;

void EnableMeters(const MovieRef& movie, const QString& side) {
    if (!movie)
        return;
    // The enabling call is an argument of the log statement, so removing the statement as mere
    // logging would leave the movie unmetered. A failing status is logged and nothing more; the
    // setup carries on.
    LogInfoEvent(
        QStringLiteral("%1 movie metering enabled with osErr %2")
            .arg(side)
            .arg(QTSetMovieAudioVolumeMeteringEnabled(movie->Handle(), platform::FourCC("dcly"), true)));
    // Track 1 is also the track whose channels are counted below and whose levels ReadTrackLevels
    // fetches, so the three must change together.
    LogInfoEvent(QStringLiteral("%1 track metering enabled with osErr %2")
                     .arg(side)
                     .arg(QTSetTrackAudioVolumeMeteringEnabled(movie->Handle(), 1, true)));
}

} // namespace

void AMB_SlavedMovies::EnableAudioMetering(int deck) {
    LogInfoEvent(QStringLiteral("About to enable metering"));
    // AtDeck raises the error for a deck outside 1 to 4, which is what lets the next line index
    // the cue array directly; keep this order.
    const MovieRef& master = AtDeck(MasterMovies, deck);
    const MovieRef& cue = SlaveMovies[size_t(deck)];
    EnableMeters(master, QStringLiteral("Master"));
    EnableMeters(cue, QStringLiteral("Slave"));
    // Sized here, once a load: the reads every 100 ms fill them in place.
    const auto size = [this](const MovieRef& movie, const QString& side,
                             std::optional<QTAudioVolumeLevels>& average,
                             std::optional<QTAudioVolumeLevels>& peak) {
        // A side without a movie skips the sizing and keeps whatever records an earlier load left.
        if (movie) {
            const int32_t channels = NumberOfChannelsInTrack(movie->Handle(), 1);
            LogInfoEvent(QStringLiteral("%1 has %2 Audio channels").arg(side).arg(channels));
            average.emplace(channels);
            peak.emplace(channels);
        }
        LogInfoEvent(QStringLiteral("Created %1 volume containers").arg(side));
    };
    size(master, QStringLiteral("Master"), MasterAverageLevels, MasterPeakLevels);
    size(cue, QStringLiteral("Slave"), CueAverageLevels, CuePeakLevels);
}

int32_t AMB_SlavedMovies::ReadTrackLevels(int32_t movie, QTAudioVolumeLevels& average,
                                          QTAudioVolumeLevels& peak) {
    return QTGetTrackAudioVolumeLevels(movie, 1, average, peak);
}

int32_t AMB_SlavedMovies::GetAudioLevels(int deck, bool master, int32_t& left, int32_t& right) {
    return master ? GetMasterAudioLevels(deck, left, right) : GetCueAudioLevels(deck, left, right);
}

// Multiplies the average level by both faders, the gain knob and, while in use, the crossfader. A
// level of 0.5 with both faders at 255, the knob at 256 and the crossfader at 0.5 gives 0.5 x 1 x
// 1 x 128 = 64. Without a rack, movie or records it also returns 0 but leaves left and right
// untouched, so they need values beforehand.
int32_t AMB_SlavedMovies::GetMasterAudioLevels(int deck, int32_t& left, int32_t& right) {
    const Rack* rack = ModPrefs::myRack();
    const MovieRef& movie = AtDeck(MasterMovies, deck);
    // Before any load there is nothing to read into.
    if (rack == nullptr || !movie || !MasterAverageLevels || !MasterPeakLevels)
        return 0;
    // Any nonzero status, a positive one too, leaves before left and right are written.
    if (const int32_t status = ReadTrackLevels(movie->Handle(), *MasterAverageLevels, *MasterPeakLevels))
        return status;
    const int channels = MasterAverageLevels->GetNumberOfChannels();
    const double levelLeft = channels >= 1 ? MasterAverageLevels->GetVolumeLevelLinear(0) : 0.0;
    // A mono track shows its one channel on both meters; a track without channels reads 0.0 on
    // both.
    const double levelRight = channels > 1 ? MasterAverageLevels->GetVolumeLevelLinear(1) : levelLeft;
    auto gain = float(rack->Checked<RackKnob>(Controls::ChannelGain, deck).knobVal0to512());
    if (ModOutputs::UseCrossfader())
        gain = float(gain * rack->Checked<RackCrossfader>(Controls::CrossFader).ChannelAmount0to1(deck));
    const auto scaled = [&](double level) {
        const double fader =
            rack->Checked<RackFader>(Controls::ChannelVolSlider, deck).knobVal0to255() / 255.0;
        const double masterFader =
            rack->Checked<RackFader>(Controls::ChannelVolSlider, 0).knobVal0to255() / 255.0;
        // The cast drops the fraction and nothing caps the result: a level of 1.0 with the knob at
        // 512 and everything else fully open gives 512.
        return int32_t(level * fader * masterFader * gain);
    };
    left = scaled(levelLeft);
    right = scaled(levelRight);
    return 0;
}

int32_t AMB_SlavedMovies::GetCueAudioLevels(int deck, int32_t& left, int32_t& right) {
    const MovieRef& movie = AtDeck(SlaveMovies, deck);
    if (!movie || !CueAverageLevels || !CuePeakLevels)
        return 0;
    if (const int32_t status = ReadTrackLevels(movie->Handle(), *CueAverageLevels, *CuePeakLevels))
        return status;
    const auto gain =
        float(ModPrefs::CheckedRack().Checked<RackKnob>(Controls::ChannelGain, deck).knobVal0to512());
    const int channels = CueAverageLevels->GetNumberOfChannels();
    // A track without channels leaves left and right as they were, where the live side writes
    // zeros.
    if (channels < 1)
        return 0;
    left = int32_t(CueAverageLevels->GetVolumeLevelLinear(0) * gain);
    // Channel 1 exists only from two channels up, so mono repeats channel 0.
    right = int32_t(CueAverageLevels->GetVolumeLevelLinear(channels > 1 ? 1 : 0) * gain);
    return 0;
}
