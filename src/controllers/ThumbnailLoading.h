#pragma once
// A controller bundle's thumbnail: "64x64.tif" in its Resources folder, with "64x64_mask.tif"
// as its mask (black shows the picture, white hides it).
#include <QImage>

#include <filesystem>

class DJController;

namespace ModDJControllers {

// The picture with the mask as its alpha, drawn from the top left corner at the mask's own
// size; the picture without a mask when the mask is missing or unreadable; a null image when
// the picture is missing or unreadable (the mask is then not looked at). Logs each outcome
// through the controller.
QImage LoadThumbnail(const std::filesystem::path& resources, const DJController& controller);
// `picture` as ARGB with `mask` drawn into its alpha.
QImage ApplyMask(const QImage& picture, const QImage& mask);

} // namespace ModDJControllers
