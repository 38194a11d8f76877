#include "Ambiro/DJInsertData.h"

#include "Ambiro/AmbiroStatus.h"
#include "Ambiro/MovieUtilities/MovieSoundTrack.h"
#include "media/MoviePlayback.h"
#include "media/TrackInserts.h"
#include "media/Tracks.h"
#include "platform/audio/Status.h"

#include <algorithm>
#include <limits>
#include <new>

namespace Ambiro {

namespace {

using platform::GraphicEQ;
namespace media = platform::media;

// The sound track inserts go on, counted among the movie's sound tracks.
constexpr int32_t kInsertTrackIndex = 1;

// A movie handle as the media layer takes it; 0 (no movie) for a value no handle can have.
int32_t MovieId(int64_t handle) {
    return handle >= 0 && handle <= std::numeric_limits<int32_t>::max() ? int32_t(handle) : 0;
}

} // namespace

DJInsertData::~DJInsertData() {
    // Not registered, or its movie already gone (which finalized it): nothing to take out.
    if (const int32_t movie = MovieId(inMovieHandle))
        media::RemoveTrackInsert(movie, kInsertTrackIndex, this);
    CloseUnit(); // never registered, or a unit the engine never saw
}

int32_t DJInsertData::Initialise() {
    // Replacing an open unit could free it under the audio thread.
    if (Unit())
        return platform::status::kParamErr;
    const int32_t movie = MovieId(inMovieHandle);
    const int32_t track = SoundTrackOf(movie);
    if (track == 0)
        return kAmbiroMissing;
    media::ChannelLayout layout;
    if (const int32_t err = media::GetTrackChannelLayout(track, &layout))
        return err;
    // The format the movie's inserts process, with the channel count of the track's layout.
    media::StreamDescription format;
    if (const int32_t err = media::GetMovieSummaryStreamDescription(movie, &format))
        return err;
    format.channelsPerFrame = media::ChannelCount(layout);

    std::unique_ptr<GraphicEQ> unit;
    try {
        unit = std::make_unique<GraphicEQ>(int(format.channelsPerFrame), format.sampleRate);
    } catch (const std::bad_alloc&) {
        return platform::status::kMemFullErr;
    }
    if (!unit->Ok())
        return GraphicEQ::kErrInvalidFormat;
    unit->SetParameter(GraphicEQ::kBandCountParameter, 0.0f); // ten bands, the only layout
    owner_ = std::move(unit);
    unit_.store(owner_.get(), std::memory_order_release);
    return 0;
}

void DJInsertData::CloseUnit() {
    unit_.store(nullptr, std::memory_order_release);
    owner_.reset();
}

int32_t DJInsertData::SetBands(int first, int last, float gainDB) {
    GraphicEQ* unit = Unit();
    if (!unit)
        return kAmbiroMissing;
    // The program passes its knob's value times 20 without limits; the unit's range keeps
    // every gain finite.
    const float gain = std::clamp(gainDB, GraphicEQ::kMinGainDB, GraphicEQ::kMaxGainDB);
    for (int band = first; band <= last; ++band)
        if (const int32_t err = unit->SetParameter(uint32_t(band), gain))
            return err;
    return 0;
}

int32_t DJInsertData::SetBass(float gainDB) {
    return SetBands(0, 3, gainDB);
}

int32_t DJInsertData::SetMid(float gainDB) {
    return SetBands(4, 6, gainDB);
}

int32_t DJInsertData::SetTreble(float gainDB) {
    return SetBands(7, 9, gainDB);
}

} // namespace Ambiro
