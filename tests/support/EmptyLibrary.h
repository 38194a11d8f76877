#pragma once
// The smallest iTunes library the import takes: a property list whose top dictionary holds an
// empty "Tracks" dictionary. Tests that start the program without tracks write it; anything
// less is refused as not a library.

namespace testsupport {

inline constexpr const char* kEmptyiTunesLibrary =
    "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Tracks</key><dict/></dict></plist>\n";

} // namespace testsupport
