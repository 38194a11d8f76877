#pragma once
// A track's location on an iPod as the iTunesDB gives it (":iPod_Control:Music:F00:ABCD.mp3",
// the path on the device with ":" between the names) as a file on the mounted volume.
#include "core/FolderItem.h"

#include <QString>

namespace iPodLocation {

// The percent-encoded "file://" URL of the location under `volume`; empty when the file is not
// there, when a name is empty, "." or "..", or holds "/" or NUL, or when the file it reaches
// (its symbolic links followed) lies outside the volume.
QString FileURL(const FolderItem& volume, const QString& location);

} // namespace iPodLocation
