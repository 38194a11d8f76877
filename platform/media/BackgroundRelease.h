#pragma once
// Lets go of large memory on a thread of its own. Giving a gigabyte of decoded sound back
// to the system takes tens of milliseconds (every page is unmapped), which a cancelled load
// or a disposed movie must not make its caller wait for.
#include <memory>

namespace platform::media {

// Drops `memory` (its last owner, normally) soon after, on the releasing thread; at once on
// the caller's thread when that thread cannot be had.
void ReleaseInBackground(std::shared_ptr<void> memory) noexcept;

} // namespace platform::media
