/*
 * Fills the global picture arrays from loose files below the resources folder and, for the
 * toolbar, from the embedded skin. Start-up enters through ModGraphicsLoader, which chooses the
 * folder and hands over to the namespace function that runs the set loaders one after another. A
 * loader that throws ends the run, so the sets loaded before it stay filled and the later ones
 * keep what they had.
 */
#include "controls/ModGraphics.h"

#include "controls/KnobAngleCode.h"
#include "controls/SkinPictures.h"
#include "core/BuildInfo.h"
#include "core/Exceptions.h"

#include <QDir>
#include <QFileInfo>

namespace ModGraphics {

std::array<QImage, 73> BlueTwisterArr;
std::array<QImage, 73> GreyTwisterArr_On;
std::array<QImage, 73> GreyTwisterArr_Off;
std::array<QImage, 14> SmallNumArr;
std::array<QImage, 11> VSmallNumArr;
std::array<QImage, 9> GeneralPrefsToolbarItemPictures;

namespace {

// A child folder that must exist: without it the installation is broken.
QString Folder(const QString& parent, const QString& child) {
    const QString path = parent + QLatin1Char('/') + child;
    if (!QFileInfo(path).isDir())
        throw NilObjectException(QStringLiteral("No folder %1").arg(path));
    return path;
}

// A picture file, premultiplied; empty when missing or unreadable.
QImage ReadPicture(const QString& folder, const QString& file) {
    const QImage picture(folder + QLatin1Char('/') + file);
    return picture.isNull() ? QImage() : picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The file name carries the set and the angle code: for blue_on, element 0 reads
// twister_blue_on_a180.png, element 35 (-5 degrees) twister_blue_on_b005.png and element 36
// twister_blue_on_a000.png. Element 72 reads the file of element 0 again.
void LoadKnobSet(std::array<QImage, 73>& frames, const QString& folder, const QString& set) {
    for (int i = 0; i < int(frames.size()); ++i)
        frames[i] = ReadPicture(folder, QStringLiteral("twister_%1_%2.png").arg(set, KnobAngleCode(i)));
}

template <size_t N>
void LoadDigits(std::array<QImage, N>& digits, const QString& folder, const QString& prefix) {
    // Names for the elements from 10 up, found at i - 10: with the prefix small, element 13 reads
    // smallthinminuson.png. An array longer than 14 needs more names here, or the index runs past
    // the end.
    static const char* const signs[] = {"blank", "minus", "thinminusoff", "thinminuson"};
    for (size_t i = 0; i < N; ++i) {
        const QString name = i < 10 ? QString::number(i) : QString::fromLatin1(signs[i - 10]);
        digits[i] = ReadPicture(folder, prefix + name + QStringLiteral(".png"));
    }
}

} // namespace

void LoadAllGraphics(const QString& resourcesFolder) {
    const QString externalImages = Folder(resourcesFolder, QStringLiteral("ExternalImages"));
    LoadBlueTwisterGraphics(externalImages);
    LoadGreyTwisterGraphics(externalImages);
    LoadSmallNumGraphics(externalImages);
    LoadVSmallNumGraphics(externalImages);
    LoadToolbarItemGraphics();
}

void LoadBlueTwisterGraphics(const QString& externalImages) {
    const QString folder =
        Folder(Folder(externalImages, QStringLiteral("twisterknobs")), QStringLiteral("blue_on"));
    LoadKnobSet(BlueTwisterArr, folder, QStringLiteral("blue_on"));
}

void LoadGreyTwisterGraphics(const QString& externalImages) {
    const QString knobs = Folder(externalImages, QStringLiteral("twisterknobs"));
    // Both folders are looked up before either set is read, so a missing one leaves both grey
    // arrays untouched.
    const QString on = Folder(knobs, QStringLiteral("grey_on"));
    const QString off = Folder(knobs, QStringLiteral("grey_off"));
    LoadKnobSet(GreyTwisterArr_On, on, QStringLiteral("grey_on"));
    LoadKnobSet(GreyTwisterArr_Off, off, QStringLiteral("grey_off"));
}

void LoadSmallNumGraphics(const QString& externalImages) {
    const QString folder =
        Folder(Folder(externalImages, QStringLiteral("numgraphics")), QStringLiteral("small"));
    LoadDigits(SmallNumArr, folder, QStringLiteral("small"));
}

void LoadVSmallNumGraphics(const QString& externalImages) {
    const QString folder =
        Folder(Folder(externalImages, QStringLiteral("numgraphics")), QStringLiteral("vsmall"));
    LoadDigits(VSmallNumArr, folder, QStringLiteral("vsmall"));
}

// These come from the embedded pictures, so a name without a picture throws here instead of
// leaving an empty element. The array and kToolbarPictures must keep the same length and order.
void LoadToolbarItemGraphics() {
    for (size_t i = 0; i < GeneralPrefsToolbarItemPictures.size(); ++i)
        GeneralPrefsToolbarItemPictures[i] = SkinPictures::Named(QString::fromLatin1(kToolbarPictures[i]));
}

} // namespace ModGraphics

void ModGraphicsLoader::LoadAllGraphics() {
    // The qualifier is needed: inside this method the bare name would find the method itself,
    // which takes no argument.
    ModGraphics::LoadAllGraphics(resourcesFolder_.isEmpty() ? BuildInfo::ResourcesFolder()
                                                            : resourcesFolder_);
}
