/*
 * Loads a picture and an optional mask from a folder and merges the mask into the picture's alpha
 * channel. LoadThumbnail tests for each file before opening it, so that a missing file and an
 * unreadable one get different log lines; trouble with the mask still leaves a usable picture.
 */
#include "controllers/ThumbnailLoading.h"

#include "controllers/DJController.h"

#include <algorithm>
#include <system_error>

namespace ModDJControllers {

namespace {

bool Exists(const std::filesystem::path& path) {
    // With an error_code the call reports trouble instead of throwing, so a path that can't be
    // queried counts as missing.
    std::error_code error;
    return std::filesystem::exists(path, error);
}

QImage Open(const std::filesystem::path& path) {
    return QImage(QString::fromStdString(path.string()));
}

} // namespace

QImage ApplyMask(const QImage& picture, const QImage& mask) {
    QImage masked = picture.convertToFormat(QImage::Format_ARGB32);
    // Only the overlap is changed: a 32x32 mask on a 64x64 picture covers the top left quarter,
    // and the rest keeps its alpha.
    const int width = std::min(masked.width(), mask.width());
    const int height = std::min(masked.height(), mask.height());
    for (int y = 0; y < height; ++y) {
        // The cast relies on the ARGB32 conversion above, which gives one QRgb per pixel.
        auto* line = reinterpret_cast<QRgb*>(masked.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = line[x];
            // The mask's grey is inverted: 0 gives alpha 255, 100 gives 155, 255 gives 0. The
            // picture's earlier alpha is replaced, not multiplied.
            line[x] = qRgba(qRed(pixel), qGreen(pixel), qBlue(pixel), 255 - qGray(mask.pixel(x, y)));
        }
    }
    return masked;
}

QImage LoadThumbnail(const std::filesystem::path& resources, const DJController& controller) {
    if (!Exists(resources / "64x64.tif")) {
        controller.Log(QStringLiteral("--cccc-- No thumbnail image found"));
        return {};
    }
    const QImage picture = Open(resources / "64x64.tif");
    controller.Log(QStringLiteral("--cccc-- Tried to open a thumbnail image"));
    if (picture.isNull()) {
        controller.Log(QStringLiteral("--cccc-- Couldn't open thumbnail image"));
        return {};
    }
    if (!Exists(resources / "64x64_mask.tif")) {
        controller.Log(QStringLiteral("--cccc-- No thumbnail image mask found"));
        return picture;
    }
    const QImage mask = Open(resources / "64x64_mask.tif");
    if (mask.isNull()) {
        controller.Log(QStringLiteral("--cccc-- Couldn't open thumbnail image mask"));
        return picture;
    }
    controller.Log(QStringLiteral("--cccc-- Tried to open a thumbnail image mask"));
    return ApplyMask(picture, mask);
}

} // namespace ModDJControllers
