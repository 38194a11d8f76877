#pragma once
// Small iTunes library files with every kind of value the reader converts, written as iTunes
// writes them: the seeds of the targets that read the library.
#include <string>
#include <vector>

// The same library with its tracks first (iTunes' order) and with its playlists first.
std::vector<std::string> iTunesLibrarySeeds();
