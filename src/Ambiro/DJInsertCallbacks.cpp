// The EQ insert's callbacks. The process callback runs on the device's audio thread: it takes
// no lock, allocates nothing and copies a sample only when the unit cannot take the buffer.
#include "Ambiro/DJInsertCallbacks.h"

#include "Ambiro/AmbiroStatus.h"
#include "Ambiro/DJInsertData.h"

#include <algorithm>

namespace Ambiro {

namespace {

DJInsertData& Record(void* record) {
    return *static_cast<DJInsertData*>(record);
}

void PassThrough(uint32_t frames, uint32_t channels, const float* const* in, float* const* out) {
    for (uint32_t c = 0; c < channels; ++c)
        if (out[c] != in[c])
            std::copy(in[c], in[c] + frames, out[c]);
}

} // namespace

int32_t insertResetDataCallback(void* record, double, uint32_t, double* latencySeconds, double* tailSeconds) {
    const platform::GraphicEQ* unit = Record(record).Unit();
    if (!unit)
        return kAmbiroMissing;
    *latencySeconds = platform::GraphicEQ::LatencySeconds();
    *tailSeconds = unit->TailTimeSeconds();
    return 0;
}

int32_t insertProcessDataCallback(void* record, uint32_t frames, uint32_t channels, const float* const* in,
                                  float* const* out) {
    platform::GraphicEQ* unit = Record(record).Unit();
    if (!unit || channels != uint32_t(unit->Channels())) {
        PassThrough(frames, channels, in, out);
        return unit ? 0 : kAmbiroMissing;
    }
    unit->Process(in, out, frames, 1);
    return 0;
}

int32_t insertFinalizeDataCallback(void* record) {
    Record(record).CloseUnit();
    return 0;
}

platform::media::TrackInsert DJInsertCallbacks(void* record) {
    platform::media::TrackInsert insert;
    insert.userData = record;
    insert.reset = insertResetDataCallback;
    insert.process = insertProcessDataCallback;
    insert.finalize = insertFinalizeDataCallback;
    return insert;
}

} // namespace Ambiro
