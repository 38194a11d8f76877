#pragma once
// Opens a container with FFmpeg and decodes every sound stream in one pass.
#include "media/DataRef.h"
#include "media/DecodedSource.h"

#include <cstdint>

namespace platform::media {

// kFileNotFound or kPermissionErr when the file cannot be opened, kNoMovieFound when the
// data is no container FFmpeg reads, kMemFullErr when FFmpeg runs out of memory.
// A container without a sound stream is not an error here: it becomes a movie without
// a sound track.
int32_t DecodeContainer(const DataRef& ref, DecodedSource* out);

} // namespace platform::media
