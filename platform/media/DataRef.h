#pragma once
// Where a movie's data comes from: a local file named by a file:// URL, or bytes in
// memory (a track copied from a phone) with the file name that tells their format.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::media {

struct DataRef {
    enum class Kind { File, Memory };
    Kind kind = Kind::File;
    std::string path;               // File: the decoded local path
    const uint8_t* bytes = nullptr; // Memory: the caller's bytes, read only while a movie is made
    size_t size = 0;                // Memory: their length in bytes
    std::string fileNameHint;       // Memory: a file name whose extension names the format
};

// The data reference of a file:// URL ("file:///a%20b.mp3", "file://localhost/a.mp3").
// kCouldNotResolveDataRef for another scheme or host, kParamErr for a malformed escape
// or an escaped NUL; *out is untouched on failure.
int32_t DataRefFromURL(std::string_view url, DataRef* out);

// The data reference of `size` bytes at `bytes`. The bytes must stay valid until the
// movie made from the reference exists; the movie keeps no pointer to them.
DataRef DataRefFromMemory(const void* bytes, size_t size, std::string fileNameHint);

} // namespace platform::media
