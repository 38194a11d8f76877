#pragma once
// Decoded containers shared by every movie made from the same data: a second movie of a
// track (the cue movie beside the master) costs no second decode and no second PCM copy.
// The cache holds weak references only: the audio goes when its last movie goes.
#include "media/DataRef.h"
#include "media/DecodedSource.h"

#include <cstdint>
#include <memory>

namespace platform::media {

// The decoded container behind `ref`, decoding it unless a live movie already holds it.
// A file is the same data while its canonical path, size and modification time are;
// bytes in memory are the same while their size, content hash and file-name hint are.
int32_t OpenSource(const DataRef& ref, std::shared_ptr<const DecodedSource>* out);

} // namespace platform::media
