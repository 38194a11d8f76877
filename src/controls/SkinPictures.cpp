/*
 * Serves embedded pictures by name from a cache. Named reads a picture on its first request,
 * applies its mask if one exists, and keeps the result. Every path is built by ResourcePath, which
 * registers the resource first, so a lookup that bypasses it may find nothing.
 */
#include "controls/SkinPictures.h"

#include "core/Exceptions.h"

#include <QFile>
#include <QHash>

// The generated resource sits in a static library: it is registered before first use,
// from outside any namespace as Qt's macro requires.
static bool RegisterSkinResource() {
    Q_INIT_RESOURCE(skin);
    return true;
}

namespace SkinPictures {

namespace {

QString ResourcePath(const QString& name) {
    static const bool registered = RegisterSkinResource();
    (void)registered;
    return QStringLiteral(":/skin/") + name;
}

} // namespace

QImage Masked(const QImage& given, const QImage& mask) {
    // Plain ARGB32 is used because alpha can change there without rescaling the colours, as
    // premultiplied pixels would need.
    QImage picture = given.convertToFormat(QImage::Format_ARGB32);
    const QImage grey = mask.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < picture.height() && y < grey.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        const QRgb* maskLine = reinterpret_cast<const QRgb*>(grey.constScanLine(y));
        // The lower alpha wins: mask grey 100 allows 155, so an opaque pixel gets 155 and one at
        // 80 stays 80. Pixels beyond the mask's edges keep their alpha.
        for (int x = 0; x < picture.width() && x < grey.width(); ++x)
            line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]),
                            qMin(qAlpha(line[x]), 255 - qGray(maskLine[x])));
    }
    return picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

bool Exists(const QString& name) {
    return QFile::exists(ResourcePath(name));
}

QImage Named(const QString& name) {
    static QHash<QString, QImage> kept;
    if (const auto found = kept.constFind(name); found != kept.constEnd())
        return *found;
    QImage picture(ResourcePath(name));
    if (picture.isNull())
        throw NilObjectException(QStringLiteral("No picture named %1").arg(name));
    const QString maskName = name + QStringLiteral("_mask");
    // A mask requested by its own name comes back as it is, without a search for a mask of the
    // mask.
    if (!name.endsWith(QStringLiteral("_mask")) && Exists(maskName))
        picture = Masked(picture, QImage(ResourcePath(maskName)));
    picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    kept.insert(name, picture);
    return picture;
}

} // namespace SkinPictures
