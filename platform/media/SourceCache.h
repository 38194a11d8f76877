#pragma once
// Opened containers shared by every movie made from the same data: a second movie of a
// track (the cue movie beside the master) reads the same cache of decoded blocks.
// The cache holds weak references only: the sound goes when its last movie goes.
#include "media/DataRef.h"
#include "media/TrackSource.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace platform::media {

// The container behind `ref`, opened (its sound streams indexed and ready to stream)
// unless a live movie already holds it. Bytes in memory are copied once, into the source.
// A file is the same data while its canonical path, size and modification time are;
// bytes in memory are the same while their size, content hash and file-name hint are.
// Once `*cancel` (if given) is set, an open in progress stops within a read: kIOErr.
int32_t OpenSource(const DataRef& ref, const std::atomic<bool>* cancel,
                   std::shared_ptr<const TrackSource>* out);

} // namespace platform::media
