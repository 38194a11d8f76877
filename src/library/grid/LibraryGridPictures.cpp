/*
 * Hands out pointers to pixmaps that are built on the first call of each function and kept until
 * the program ends. Callers may keep the pointers but must not delete them. The first call needs a
 * running QGuiApplication, as QPixmap does.
 */
#include "library/grid/LibraryGridPictures.h"

#include "controls/SkinPictures.h"

#include <array>

namespace LibraryGridPictures {

namespace {

QPixmap Named(const char* name) {
    return QPixmap::fromImage(SkinPictures::Named(QString::fromLatin1(name)));
}

} // namespace

const QPixmap* Rating(int stars) {
    static const std::array<QPixmap, 5> pictures = {Named("itunesrating20"), Named("itunesrating40"),
                                                    Named("itunesrating60"), Named("itunesrating80"),
                                                    Named("itunesrating100")};
    // Three stars pick index 2, "itunesrating60".
    return stars >= 1 && stars <= 5 ? &pictures[size_t(stars - 1)] : nullptr;
}

const QPixmap* Kind(LibraryGridCells::KindPicture picture) {
    using LibraryGridCells::KindPicture;
    // All three are fetched at the first call, even one for None.
    static const QPixmap lock = Named("ituneslockicon");
    static const QPixmap video = Named("itunesvideoicon");
    static const QPixmap unusable = Named("itunesunusableicon");
    switch (picture) {
    case KindPicture::Lock:
        return &lock;
    case KindPicture::Video:
        return &video;
    case KindPicture::Unusable:
        return &unusable;
    case KindPicture::None:
        break;
    }
    return nullptr;
}

} // namespace LibraryGridPictures
