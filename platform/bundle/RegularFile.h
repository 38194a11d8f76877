#pragma once
// Reads a file a bundle carries, whole and unchanged. Only a regular file is read: a FIFO, a
// device or a folder under the expected name is never opened for reading, so it cannot
// block or feed endless bytes.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace platform::bundle {

// The bytes of the regular file at `path` (symbolic links followed); nothing when it is
// missing, not a regular file, unreadable or larger than `maxBytes`.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, size_t maxBytes);

} // namespace platform::bundle
