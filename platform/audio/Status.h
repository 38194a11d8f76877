#pragma once
// Status codes of the audio and media layers: 0 is success, every failure is negative.
// Where the old platform had a code for the same failure its number is kept, because
// callers log, compare and pass these values on; the rest are our own, below -30000 so
// that they never collide with the old platform's.
#include <cstdint>

namespace platform::status {

constexpr int32_t kNoErr = 0;
constexpr int32_t kIOErr = -36;                    // reading the data failed after it was opened
constexpr int32_t kFileNotFound = -43;             // no file at the path a data reference names
constexpr int32_t kParamErr = -50;                 // an argument outside its range, a null output
constexpr int32_t kPermissionErr = -54;            // the file exists but may not be read
constexpr int32_t kMemFullErr = -108;              // out of memory, or no handle left in a table
constexpr int32_t kCouldNotResolveDataRef = -2000; // a URL that does not name a local file
constexpr int32_t kInvalidMedia = -2008;           // a stale or unknown media handle
constexpr int32_t kInvalidTrack = -2009;           // a stale or unknown track handle
constexpr int32_t kInvalidMovie = -2010;           // a stale or unknown movie handle
constexpr int32_t kInvalidTime = -2015;            // a negative time or a time outside the movie
constexpr int32_t kMediaTypesDontMatch = -2018;    // an edit joins audio of different rates or channels
constexpr int32_t kNoMovieFound = -2048;           // the data holds no container we can read
constexpr int32_t kNoSoundTrackInMovie = -2055;    // audio asked of a movie without a sound track

constexpr int32_t kUnknownAudioDevice = -30001;      // no device of the registry has that unique ID
constexpr int32_t kInvalidAudioContext = -30002;     // a stale or unknown audio context handle
constexpr int32_t kInvalidExtraction = -30003;       // a stale or unknown audio extraction handle
constexpr int32_t kUnsupportedStreamFormat = -30004; // an extraction format we cannot deliver
constexpr int32_t kAudioDeviceBusy = -30005;         // the device list cannot change while a stream is open
constexpr int32_t kAudioDeviceFailed = -30006;       // the sound system refused to open or start a device
constexpr int32_t kInvalidCallBack = -30007;         // a stale or unknown time-base callback handle
constexpr int32_t kTooManyVoices = -30008;           // a device, track or clock has no free slot for one more
constexpr int32_t kMeteringNotEnabled = -30009;      // levels asked of a track whose metering is off

} // namespace platform::status
