/*
 * Wraps the movie layer's calls in functions that return plain values, while Noted records their
 * statuses in the shared lastError. Getters hand back the value alone, so a caller that must tell
 * failure from a real 0 asks QTGetMoviesError before making another call. Movie and track
 * properties share three helpers, which take a table entry and a handle; the track versions first
 * turn a movie and an index into a track handle with SoundTrack. Audio levels take their own path,
 * through scratch buffers into the caller's records.
 */
#include "audio/ModQuicktimeExtensions.h"

#include "audio/MovieProperties.h"
#include "audio/NativeBytes.h"
#include "fourcc/FourCC.h"
#include "media/MovieEdits.h"
#include "media/MoviePlayback.h"
#include "media/Movies.h"
#include "media/SoundBassTreble.h"
#include "media/TimeBase.h"
#include "media/TrackInserts.h"
#include "media/Tracks.h"
#include "platform/audio/Status.h"

#include <algorithm>
#include <limits>

namespace ModQuicktimeExtensions {

namespace {

namespace media = platform::media;
using MovieProperties::Property;

// A success overwrites it too, so a failure can be read only until the next noted call.
int32_t lastError = 0;

// Every movie call goes through here, so that QTGetMoviesError can tell its status.
int32_t Noted(int32_t status) {
    lastError = status;
    return status;
}

// Returns the handle and not the status. The handle starts at 0, meaning none, and callers pass it
// on, so the status of their next call replaces the one noted here.
int32_t SoundTrack(int32_t movie, int32_t trackIndex) {
    int32_t track = 0;
    Noted(media::GetMovieIndTrackType(movie, trackIndex, platform::FourCC("soun"),
                                      media::kMovieTrackMediaType, &track));
    return track;
}

// Limits instead of wrapping: 3000000000 becomes 2147483647, where a bare conversion would give
// -1294967296.
int32_t ClampedTo32Bits(int64_t value) {
    return int32_t(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

constexpr double kCanGet = 1;
constexpr double kCanSet = 2;

int32_t PropertyInfo(const Property* property, int32_t handle, uint32_t& valueType, int& size,
                     double& flags) {
    if (property == nullptr)
        return Noted(MovieProperties::kQTPropertyNotSupportedErr);
    QByteArray value;
    // The size is found by reading the whole property and measuring it, so a property that cannot
    // be read has no info either. The outputs are assigned only after this check.
    if (const int32_t status = Noted(property->get(handle, &value)))
        return status;
    valueType = property->valueType;
    size = int(value.size());
    // A property without a setter gives 1, one with a setter 1 + 2 = 3.
    flags = kCanGet + (property->set ? kCanSet : 0);
    return 0;
}

int32_t GetProperty(const Property* property, int32_t handle, int size, QByteArray& value, int& sizeUsed) {
    // The block is zeroed and sizeUsed cleared before the first check, so each failure below
    // leaves zeros and not the caller's old bytes. A negative size counts as 0, giving an empty
    // block.
    value = QByteArray(std::max(size, 0), '\0');
    sizeUsed = 0;
    if (property == nullptr)
        return Noted(MovieProperties::kQTPropertyNotSupportedErr);
    QByteArray read;
    if (const int32_t status = Noted(property->get(handle, &read)))
        return status;
    // A property is never cut short. With a 4-byte property, size 2 fails here with nothing
    // copied, while size 8 succeeds with the value in the first four bytes, zeros after it and
    // sizeUsed 4.
    if (read.size() > value.size())
        return Noted(MovieProperties::kQTPropertyBadValueSizeErr);
    std::copy(read.begin(), read.end(), value.begin());
    sizeUsed = int(read.size());
    return 0;
}

int32_t SetProperty(const Property* property, int32_t handle, int size, const QByteArray& value) {
    if (property == nullptr)
        return Noted(MovieProperties::kQTPropertyNotSupportedErr);
    if (property->set == nullptr)
        return Noted(MovieProperties::kQTPropertyReadOnlyErr);
    // The size must not reach past the caller's block.
    if (size < 0 || size > value.size())
        return Noted(platform::status::kParamErr);
    // The setter sees exactly size bytes, so a 16-byte block with size 4 passes on its first four.
    // Size 0 passes an empty value, which is left to the setter to judge.
    return Noted(property->set(handle, value.left(size)));
}

} // namespace

int32_t QTGetMoviesError() {
    return lastError;
}

int32_t QTGetMovieTimeScale(int32_t movie) {
    int32_t scale = 0;
    Noted(media::GetMovieTimeScale(movie, &scale));
    return scale;
}

int32_t QTGetMovieTime(int32_t movie) {
    int64_t time = 0;
    // The movie layer's time is 64 bits wide, so it is read at full width and limited afterwards.
    Noted(media::GetMovieTime(movie, &time));
    return ClampedTo32Bits(time);
}

int32_t QTGetMoviePreferredRate(int32_t movie) {
    int32_t rate = 0;
    Noted(media::GetMoviePreferredRate(movie, &rate));
    return rate;
}

int32_t QTPrerollMovie(int32_t movie, int32_t time, int32_t rate) {
    return Noted(media::PrerollMovie(movie, time, rate));
}

void QTMoviesTask() {
    // Does not go through Noted, so no status is recorded here.
    media::MoviesTask();
}

void QTSetMovieVolume(int32_t movie, int32_t volume) {
    // Going through unsigned types keeps the low 16 bits as they are, sign bit included: 65280
    // (0xFF00) becomes -256.
    Noted(media::SetMovieVolume(movie, int16_t(uint16_t(uint32_t(volume) & 0xFFFF))));
}

int32_t QTGetMovieIndTrackType(int32_t movie, int32_t index, uint32_t trackType, uint32_t flags) {
    int32_t track = 0;
    Noted(media::GetMovieIndTrackType(movie, index, trackType, flags, &track));
    return track;
}

int32_t QTGetTrackMedia(int32_t track) {
    int32_t mediaHandle = 0;
    Noted(media::GetTrackMedia(track, &mediaHandle));
    return mediaHandle;
}

int32_t QTGetMediaHandler(int32_t movie, int32_t trackIndex) {
    const int32_t track = SoundTrack(movie, trackIndex);
    // Only a negative track stops here. A track of 0 goes on to QTGetTrackMedia, whose status then
    // replaces that of the track lookup.
    if (track < 0)
        return -1;
    const int32_t mediaHandle = QTGetTrackMedia(track);
    return mediaHandle < 0 ? -1 : mediaHandle;
}

void QTMediaSetSoundBassAndTreble(int32_t movie, int32_t trackIndex, int32_t bass, int32_t treble) {
    // The handler stands for the sound track: without one there is nothing to set.
    if (QTGetMediaHandler(movie, trackIndex) <= 0)
        return;
    // Out-of-range values are limited, not cut to their low bits as volumes are: 40000 becomes
    // 32767, where a cast would give -25536. This only makes them fit 16 bits; it does not hold
    // them to the -256 to 256 scale.
    const auto to16 = [](int32_t value) { return int16_t(std::clamp<int32_t>(value, -32768, 32767)); };
    Noted(media::SetSoundTrackBassAndTreble(movie, trackIndex, to16(bass), to16(treble)));
}

void QTSetTrackVolume(int32_t movie, int32_t trackIndex, int32_t volume) {
    // The track lookup runs first, as an argument, so lastError ends with the status of
    // SetTrackVolume.
    Noted(media::SetTrackVolume(SoundTrack(movie, trackIndex), int16_t(uint16_t(uint32_t(volume) & 0xFFFF))));
}

int32_t QTInsertMovieSegment(int32_t sourceMovie, int32_t destinationMovie, int32_t sourceIn,
                             int32_t sourceDuration, int32_t destinationIn) {
    return Noted(
        media::InsertMovieSegment(sourceMovie, destinationMovie, sourceIn, sourceDuration, destinationIn));
}

int32_t QTInsertEmptyMovieSegment(int32_t movie, int32_t destinationIn, int32_t duration) {
    return Noted(media::InsertEmptyMovieSegment(movie, destinationIn, duration));
}

int32_t QTGetMoviePropertyInfo(int32_t movie, uint32_t propClass, uint32_t propID, uint32_t& valueType,
                               int& size, double& flags) {
    return PropertyInfo(MovieProperties::FindMovieProperty(propClass, propID), movie, valueType, size, flags);
}

int32_t QTGetMovieProperty(int32_t movie, uint32_t propClass, uint32_t propID, int size, QByteArray& value,
                           int& sizeUsed) {
    return GetProperty(MovieProperties::FindMovieProperty(propClass, propID), movie, size, value, sizeUsed);
}

int32_t QTSetMovieProperty(int32_t movie, uint32_t propClass, uint32_t propID, int size,
                           const QByteArray& value) {
    return SetProperty(MovieProperties::FindMovieProperty(propClass, propID), movie, size, value);
}

int32_t QTGetTrackPropertyInfo(int32_t movie, int32_t trackIndex, uint32_t propClass, uint32_t propID,
                               uint32_t& valueType, int& size, double& flags) {
    // The track is looked up even when the property is unknown. PropertyInfo notes a status on
    // each of its paths, so lastError matches the returned status and not the lookup's; the other
    // two track property functions work the same way.
    return PropertyInfo(MovieProperties::FindTrackProperty(propClass, propID), SoundTrack(movie, trackIndex),
                        valueType, size, flags);
}

int32_t QTGetTrackProperty(int32_t movie, int32_t trackIndex, uint32_t propClass, uint32_t propID, int size,
                           QByteArray& value, int& sizeUsed) {
    return GetProperty(MovieProperties::FindTrackProperty(propClass, propID), SoundTrack(movie, trackIndex),
                       size, value, sizeUsed);
}

int32_t QTSetTrackProperty(int32_t movie, int32_t trackIndex, uint32_t propClass, uint32_t propID, int size,
                           const QByteArray& value) {
    return SetProperty(MovieProperties::FindTrackProperty(propClass, propID), SoundTrack(movie, trackIndex),
                       size, value);
}

int32_t QTSetMovieAudioVolumeMeteringEnabled(int32_t movie, uint32_t meteringType, bool enable) {
    return Noted(media::SetMovieAudioVolumeMeteringEnabled(movie, meteringType, enable));
}

int32_t QTSetTrackAudioVolumeMeteringEnabled(int32_t movie, int32_t trackIndex, bool enable) {
    // The movie layer finds the sound track by its index itself.
    return Noted(media::SetTrackAudioVolumeMeteringEnabled(movie, trackIndex, enable));
}

int32_t QTGetTrackAudioVolumeLevels(int32_t movie, int32_t trackIndex, QTAudioVolumeLevels& averageLevels,
                                    QTAudioVolumeLevels& peakLevels) {
    // As many channels as both records hold, whatever their counts say.
    const auto channelsHeld = [](const QTAudioVolumeLevels& levels) {
        // A record is a 4-byte channel count followed by one 4-byte float per channel, so 12 bytes
        // hold (12 - 4) / 4 = 2 channels. A block shorter than the count holds 0.
        return int32_t(std::max<qsizetype>(levels.AudioVolumeLevels().size() - 4, 0) / 4);
    };
    // The smaller record decides: room for 2 averages and 1 peak means 1 channel is asked for.
    const int32_t channels = std::min(channelsHeld(averageLevels), channelsHeld(peakLevels));
    // The levels land in scratch buffers first, so a failed call returns with both records
    // untouched.
    std::vector<float> average(size_t(channels), 0.0f);
    std::vector<float> peak(size_t(channels), 0.0f);
    int32_t trackChannels = 0;
    const int32_t status = Noted(media::GetTrackAudioVolumeLevels(movie, trackIndex, channels, average.data(),
                                                                  peak.data(), &trackChannels));
    if (status != 0)
        return status;
    // Fills each requested slot, channel 1 at offset 4 + 4 * 1 = 8, including slots the track may
    // have no channel for; the count written below marks which ones are valid.
    for (int32_t i = 0; i < channels; ++i) {
        NativeBytes::Write(averageLevels.AudioVolumeLevels(), 4 + 4 * i, average[size_t(i)]);
        NativeBytes::Write(peakLevels.AudioVolumeLevels(), 4 + 4 * i, peak[size_t(i)]);
    }
    // The records say how many channels were filled: a channel the track lacks would read as
    // silence, and a mono track sized for stereo would show a dead right side.
    const int32_t filled = std::clamp(trackChannels, 0, channels);
    NativeBytes::Write(averageLevels.AudioVolumeLevels(), 0, filled);
    NativeBytes::Write(peakLevels.AudioVolumeLevels(), 0, filled);
    return status;
}

} // namespace ModQuicktimeExtensions
