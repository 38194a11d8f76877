#include "audio/MovieProperties.h"

#include "audio/NativeBytes.h"
#include "audio/QTAudioContextInsertRegistryInfo.h"
#include "audio/coreaudio/CAAudioChannelLayout.h"
#include "fourcc/FourCC.h"
#include "media/MoviePlayback.h"
#include "media/TrackInserts.h"
#include "media/Tracks.h"

#include <array>

namespace MovieProperties {

namespace {

using platform::FourCC;
namespace media = platform::media;

template <typename T, int32_t (*Get)(int32_t, T*)>
int32_t GetScalar(int32_t handle, QByteArray* value) {
    T read{};
    const int32_t status = Get(handle, &read);
    if (status == 0)
        *value = NativeBytes::Of(read);
    return status;
}

template <typename T, int32_t (*Set)(int32_t, T)>
int32_t SetScalar(int32_t handle, const QByteArray& value) {
    T written{};
    if (value.size() != qsizetype(sizeof(T)) || !NativeBytes::Read(value, 0, &written))
        return kQTPropertyBadValueSizeErr;
    return Set(handle, written);
}

template <int32_t (*Get)(int32_t, media::ChannelLayout*)>
int32_t GetLayout(int32_t handle, QByteArray* value) {
    media::ChannelLayout layout;
    const int32_t status = Get(handle, &layout);
    if (status == 0)
        *value = CAAudioChannelLayout(std::move(layout)).AudioChannelLayout();
    return status;
}

// A layout block from outside may announce more descriptions than it holds.
int32_t SetDeviceLayout(int32_t movie, const QByteArray& value) {
    const std::optional<CAAudioChannelLayout> layout = CAAudioChannelLayout::FromBytes(value);
    if (!layout)
        return kQTPropertyBadValueSizeErr;
    return media::SetMovieDeviceChannelLayout(movie, layout->Layout());
}

// The insert registry is written only.
int32_t GetNothing(int32_t, QByteArray*) {
    return kQTPropertyNotSupportedErr;
}

// The track's place among its movie's sound tracks (from 1), 0 when it is none of them.
int32_t SoundTrackIndexOf(int32_t movie, int32_t track) {
    for (int32_t index = 1;; ++index) {
        int32_t found = 0;
        if (media::GetMovieIndTrackType(movie, index, FourCC("soun"), media::kMovieTrackMediaType, &found) !=
                0 ||
            found == 0)
            return 0;
        if (found == track)
            return index;
    }
}

// Registers the record's insert on the track, or with only its user data removes it. The
// track's own channels go through the insert, so the record's layouts are not read.
int32_t SetInsertRegistry(int32_t track, const QByteArray& value) {
    const auto record = QTAudioContextInsertRegistryInfo::FromBytes(value);
    if (!record)
        return kQTPropertyBadValueSizeErr;
    int32_t movie = 0;
    if (const int32_t status = media::GetTrackMovie(track, &movie))
        return status;
    const int32_t soundTrackIndex = SoundTrackIndexOf(movie, track);
    auto* userData = reinterpret_cast<void*>(uintptr_t(record->userDataPtr));
    if (record->processDataCallbackPtr == 0)
        return media::RemoveTrackInsert(movie, soundTrackIndex, userData);
    media::TrackInsert insert;
    insert.userData = userData;
    insert.process = reinterpret_cast<decltype(insert.process)>(uintptr_t(record->processDataCallbackPtr));
    insert.reset = reinterpret_cast<decltype(insert.reset)>(uintptr_t(record->resetDataCallbackPtr));
    insert.finalize = reinterpret_cast<decltype(insert.finalize)>(uintptr_t(record->finalizeDataCallbackPtr));
    return media::RegisterTrackInsert(movie, soundTrackIndex, insert);
}

constexpr uint32_t kAudio = FourCC("audi");
constexpr uint32_t kChannelLayoutType = FourCC("clay");
constexpr uint32_t kFloat32Type = FourCC("fl32");
constexpr uint32_t kUInt32Type = FourCC("ui32");
constexpr uint32_t kInsertRegistryType = FourCC("regt");

const std::array kMovieProperties{
    // The channels of the device the movie plays to, and what the movie puts on each.
    Property{kAudio, FourCC("dcly"), kChannelLayoutType, GetLayout<media::GetMovieDeviceChannelLayout>,
             SetDeviceLayout},
    // Pitch shift in cents.
    Property{kAudio, FourCC("pitc"), kFloat32Type, GetScalar<float, media::GetMoviePitch>,
             SetScalar<float, media::SetMoviePitch>},
    // Render quality, 0 to 0x7F.
    Property{kAudio, FourCC("qual"), kUInt32Type, GetScalar<uint32_t, media::GetMovieRenderQuality>,
             SetScalar<uint32_t, media::SetMovieRenderQuality>},
};

const std::array kTrackProperties{
    // The channels of the track.
    Property{kAudio, FourCC("tlay"), kChannelLayoutType, GetLayout<media::GetTrackChannelLayout>, nullptr},
    // Registers or removes a track insert (QTAudioContextInsertRegistryInfo.h).
    Property{kAudio, FourCC("regt"), kInsertRegistryType, GetNothing, SetInsertRegistry},
};

template <size_t N>
const Property* Find(const std::array<Property, N>& table, uint32_t propClass, uint32_t propID) {
    for (const Property& property : table) {
        if (property.propClass == propClass && property.propID == propID)
            return &property;
    }
    return nullptr;
}

} // namespace

const Property* FindMovieProperty(uint32_t propClass, uint32_t propID) {
    return Find(kMovieProperties, propClass, propID);
}

const Property* FindTrackProperty(uint32_t propClass, uint32_t propID) {
    return Find(kTrackProperties, propClass, propID);
}

} // namespace MovieProperties
