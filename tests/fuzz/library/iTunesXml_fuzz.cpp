// libFuzzer target: an iTunes library file is the user's, written by whatever program, so any
// bytes must read as a library or end with an error, in whatever pieces they arrive, without a
// crash, a hang or undefined behaviour. The first byte chooses the reader's options and the
// size of the pieces it is fed.
#include "FuzzSeeds.h"
#include "iTunesLibrarySeeds.h"
#include "library/itunes/iTunesXmlReader.h"
#include "library/sources/iBaseLibrary.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// The base source and records keep nothing: what is read is converted, then dropped.
class FuzzSource : public iBaseLibrary {
public:
    FuzzSource() : iBaseLibrary(LibrarySourceKind::iTunesLibraryFile) {}
};

} // namespace

// The libraries, read with other options and pieces.
std::vector<std::string> FuzzSeeds() {
    const std::vector<std::string> libraries = iTunesLibrarySeeds();
    return {"\x07" + libraries[0], "\x3A" + libraries[1]};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    iTunesXmlReader::Options options;
    options.skipTracks = data[0] & 1;
    options.stopAtPlaylists = data[0] & 2;
    options.skipMasterPlaylist = data[0] & 4;
    const size_t piece = size_t(1) << (data[0] >> 4);
    const char* const text = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;

    FuzzSource source;
    iTunesLibraryHeader header;
    iTunesXmlReader reader(source, options, header);
    iTunesXmlReader::Status status = iTunesXmlReader::Status::Reading;
    for (size_t at = 0; status == iTunesXmlReader::Status::Reading;) {
        const size_t count = std::min(piece, length - at);
        status = reader.Feed(text + at, count, at + count == length);
        at += count;
    }
    if (status == iTunesXmlReader::Status::Failed)
        (void)reader.Error();
    return 0;
}
