#pragma once
// The sources tree's pictures, drawn in code: one 16 x 16 icon per playlist type and one
// picture per kind of device. Each is made on first use and then shared.
#include "library/sources/iBaseLibrary.h"

#include <QImage>

namespace SourcesTreeIcons {

// The icon of a playlist type (0-11); a null image for Party Shuffle (8) and any other type.
const QImage& PlaylistIcon(int playlistTypeID);
// The picture of an iPod or an iPhone node.
const QImage& DevicePicture(LibrarySourceKind kind);

} // namespace SourcesTreeIcons
