#pragma once
// The kinds of file the program reads or writes. Linux has nowhere to store Mac type and
// creator codes; they are kept because the preferences store and the song database
// mark their files with them and the iTunes pane filters by the type's name.
#include "fourcc/FourCC.h"

#include <cstdint>
#include <string_view>

struct FileType {
    std::string_view name;      // UTF-8
    std::string_view extension; // without the dot; empty when the type has none
    uint32_t macType;           // four-character code
    uint32_t macCreator;        // four-character code
};

namespace FileTypes {

// The program's own files carry this creator.
inline constexpr uint32_t QuendalCreator = platform::FourCC("QNDL");

inline constexpr FileType pItunesLibraryfile{"itunes/libraryfile", "", platform::FourCC("TEXT"),
                                             platform::FourCC("ttxt")};
inline constexpr FileType pQuendalPreferences{"Quendal preferences", "", platform::FourCC("DJpr"),
                                              QuendalCreator};
inline constexpr FileType pQuendalSongDatabase{"Quendal song database", "", platform::FourCC("Vdsc"),
                                               QuendalCreator};
inline constexpr FileType pQuendalControllerPlugin{"Quendal controller plugin", "plugin",
                                                   platform::FourCC("BNDL"), QuendalCreator};

} // namespace FileTypes
