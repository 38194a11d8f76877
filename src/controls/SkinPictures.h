#pragma once
// The one store of the pictures embedded in the program, fetched by name: loaded on first
// use and kept for the life of the program, so every control that shows a picture shares
// one copy (QImage is implicitly shared). A picture "<name>_mask", when there is one, is
// its transparency: white leaves the background showing, black draws the picture.
// Main thread only.
#include <QImage>
#include <QString>

namespace SkinPictures {

// The embedded picture of that name, premultiplied 32-bit. A name the program has no
// picture for raises the nil-object exception.
QImage Named(const QString& name);
// Whether an embedded picture of that name exists.
bool Exists(const QString& name);
// The picture with a mask as its transparency (white clear, black drawn), premultiplied
// 32-bit: for a mask kept under a name of its own.
QImage Masked(const QImage& picture, const QImage& mask);

} // namespace SkinPictures
