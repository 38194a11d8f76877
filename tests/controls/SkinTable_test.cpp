// The generated skin against its table: every picture exists at the table's size, the
// pictures drawn at one position share a size, the knob files are laid out and point as
// their names say, and generating again gives the same bytes.
#include "SkinTable.h"
#include "controls/ModGraphics.h"
#include "controls/SkinPictures.h"
#include "core/BuildInfo.h"
#include "core/Exceptions.h"
#include "support/TempDir.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <set>

namespace {

using testsupport::TempDir;

QString ExternalImages() {
    return BuildInfo::ResourcesFolder() + QStringLiteral("/ExternalImages/");
}

// Gets a row's picture the way its kind is stored: external files are read from disk relative to
// ExternalImages, the others are looked up by name. A missing file gives a null image, whereas an
// unknown embedded name throws.
QImage Generated(const SkinTable::Row& row) {
    return row.kind == SkinTable::Kind::ExternalFile ? QImage(ExternalImages() + row.name)
                                                     : SkinPictures::Named(row.name);
}

TEST(SkinTable, EveryPictureIsGeneratedAtItsSizeAndSharedPositionsShareOne) {
    std::map<QString, QSize> shared;
    std::set<QString> names;
    for (const SkinTable::Row& row : SkinTable::Rows()) {
        SCOPED_TRACE(row.name.toStdString());
        EXPECT_TRUE(names.insert(row.name).second) << "named twice";
        const QImage picture = Generated(row);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), QSize(row.width, row.height));
        if (row.sharedPosition.isEmpty())
            continue;
        // emplace keeps the first size stored for a position and returns that entry, so every
        // later picture at the position is compared with the first one seen.
        const auto [first, inserted] = shared.emplace(row.sharedPosition, picture.size());
        EXPECT_EQ(first->second, picture.size())
            << "differs from the others of " << row.sharedPosition.toStdString();
    }
}

// The names are listed by hand apart from the toolbar's, which come from ModGraphics with a mask
// for each. A picture newly asked for by name has to be added here to be covered.
TEST(SkinTable, EveryPictureTheProgramAsksForIsInTheTable) {
    std::set<QString> embedded;
    for (const SkinTable::Row& row : SkinTable::Rows())
        if (row.kind == SkinTable::Kind::Embedded)
            embedded.insert(row.name);
    QStringList asked;
    for (const char* name : ModGraphics::kToolbarPictures)
        asked << QString::fromLatin1(name) << QString::fromLatin1(name) + QStringLiteral("_mask");
    // Backdrops the rack gives its controls and the pictures the press buttons show.
    asked << QStringLiteral("cdplayerback_nofocus_pitchlockon") << QStringLiteral("pitchback")
          << QStringLiteral("JogWheelRC_Backdrop") << QStringLiteral("cueswitchback")
          << QStringLiteral("VUCanvasRC_Backdrop") << QStringLiteral("gainback")
          << QStringLiteral("cuelevelback") << QStringLiteral("eqtwister_on_back")
          << QStringLiteral("volumesliderback") << QStringLiteral("crossfadeback")
          << QStringLiteral("crossfadeselectleft") << QStringLiteral("crossfadeselectright")
          << QStringLiteral("PressedLEDSwitchButtonUp") << QStringLiteral("PressedLEDSwitchButtonDown");
    // The setup assistant's pictures.
    asked << QStringLiteral("wizardbackdroplogo") << QStringLiteral("wizardsemitransparentbox")
          << QStringLiteral("dotblue") << QStringLiteral("dotgray") << QStringLiteral("dotgraydisabled")
          << QStringLiteral("toolbar_audio") << QStringLiteral("toolbar_audio_mask");
    for (const QString& name : asked)
        EXPECT_TRUE(embedded.count(name)) << name.toStdString();
}

TEST(SkinTable, AnUnknownPictureNameIsANilObject) {
    EXPECT_THROW(SkinPictures::Named(QStringLiteral("no_such_picture")), NilObjectException);
}

// The pointer's direction: the mean position of its own colour's pixels, seen from the
// knob's centre, in degrees clockwise from up.
double PointerAngle(const QImage& frame, QRgb pointer) {
    // The sums are not divided by the count, because atan2 depends only on their ratio and signs.
    double sumX = 0, sumY = 0;
    int count = 0;
    const QImage argb = frame.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            if ((argb.pixel(x, y) & 0xffffff) == (pointer & 0xffffff)) {
                // The 0.5 moves from a pixel's corner to its middle, where its distance from the
                // knob's centre is measured.
                sumX += x + 0.5 - SkinTable::kKnobCentreX;
                sumY += y + 0.5 - SkinTable::kKnobCentreY;
                ++count;
            }
    // NaN makes the caller's tolerance check fail, so a frame without any pointer pixel cannot
    // pass as an angle of 0.
    if (count == 0)
        return std::nan("");
    // Image y grows downwards, hence the minus. A pointer straight up has sumX 0 and sumY
    // negative, giving 0 degrees; one straight to the right has sumY 0 and sumX positive, giving
    // 90.
    return std::atan2(sumX, -sumY) * 180.0 / std::numbers::pi;
}

// Ties together the index, the file name and the drawn direction. Element i points at 5 * i - 180
// degrees: 0 gives -180, 17 gives -95, 36 gives 0 and 55 gives 95. Elements 0 and 72 are half a
// turn either way, the same direction, and so share one file.
TEST(SkinTable, KnobSetsHoldSeventyTwoFilesPointingAsTheirNamesSay) {
    const std::pair<QString, QRgb> sets[] = {{SkinTable::kKnobSets[0], SkinTable::kKnobPointerBlue},
                                             {SkinTable::kKnobSets[1], SkinTable::kKnobPointerGrey},
                                             {SkinTable::kKnobSets[2], SkinTable::kKnobPointerInactive}};
    for (const auto& [set, pointer] : sets) {
        SCOPED_TRACE(set.toStdString());
        // A set drops duplicates, so the size is the number of different files and not of
        // elements.
        std::set<QString> files;
        for (int i = 0; i < SkinTable::kKnobFrames; ++i)
            files.insert(SkinTable::KnobFramePath(set, i));
        EXPECT_EQ(files.size(), 72u);
        EXPECT_EQ(SkinTable::KnobFramePath(set, 0), SkinTable::KnobFramePath(set, 72));
        EXPECT_TRUE(SkinTable::KnobFramePath(set, 0).endsWith(QStringLiteral("_a180.png")));
        EXPECT_TRUE(SkinTable::KnobFramePath(set, 17).endsWith(QStringLiteral("_b095.png")));
        EXPECT_TRUE(SkinTable::KnobFramePath(set, 36).endsWith(QStringLiteral("_a000.png")));
        EXPECT_TRUE(SkinTable::KnobFramePath(set, 55).endsWith(QStringLiteral("_a095.png")));
        QDir folder(ExternalImages() + QStringLiteral("twisterknobs/") + set);
        // Also catches stray files in the folder that no element refers to.
        EXPECT_EQ(folder.entryList(QDir::Files).size(), 72);
        for (int i = 0; i < SkinTable::kKnobFrames; ++i) {
            const QImage frame(ExternalImages() + SkinTable::KnobFramePath(set, i));
            ASSERT_FALSE(frame.isNull()) << i;
            double error = PointerAngle(frame, pointer) - (5.0 * i - 180.0);
            // Brings the difference into -180 to 180. Frame 0 expects -180; a pointer measured at
            // 179 would otherwise be 359 degrees off instead of 1.
            error = std::remainder(error, 360.0);
            EXPECT_LE(std::abs(error), 3.0) << "frame " << i;
        }
    }
}

// Knob frames are drawn over one another with nothing erased: each pixel is drawn fully
// or not at all, the same pixels in every frame of a set.
TEST(SkinTable, KnobFramesCoverTheSamePixelsWithoutPartialTransparency) {
    for (const QString& set : SkinTable::kKnobSets) {
        SCOPED_TRACE(set.toStdString());
        QImage coverage;
        for (int i = 0; i < SkinTable::kKnobFrames; ++i) {
            const QImage frame = QImage(ExternalImages() + SkinTable::KnobFramePath(set, i))
                                     .convertToFormat(QImage::Format_ARGB32);
            // One bit per pixel, set where the frame is drawn. Every pixel is written below, so
            // the image needs no clearing first.
            QImage drawn(frame.size(), QImage::Format_Mono);
            for (int y = 0; y < frame.height(); ++y)
                for (int x = 0; x < frame.width(); ++x) {
                    const int alpha = qAlpha(frame.pixel(x, y));
                    // A half transparent pixel would blend with the previous frame still beneath
                    // it, and turning the knob would build up a smear.
                    ASSERT_TRUE(alpha == 0 || alpha == 255) << "frame " << i << " at " << x << "," << y;
                    drawn.setPixel(x, y, alpha ? 1 : 0);
                }
            // The set's first frame is the reference. A later frame covering fewer pixels would
            // leave parts of the one before visible.
            if (coverage.isNull())
                coverage = drawn;
            EXPECT_EQ(drawn, coverage) << "frame " << i;
        }
    }
}

// One digest over all files below the folder, taking in both their paths and their contents, so a
// renamed, added or changed file alters it.
QByteArray DigestOfFolder(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    // The directory iterator promises no order, and the digest depends on the order in which data
    // is added.
    files.sort();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString& path : files) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        // The path is hashed without the folder's own part, since the two runs write to
        // differently named folders.
        hash.addData(path.mid(folder.size()).toUtf8());
        hash.addData(file.readAll());
    }
    return hash.result();
}

TEST(SkinTable, GeneratingTwiceGivesTheSameBytes) {
    TempDir temp;
    QByteArray digests[2];
    for (int run = 0; run < 2; ++run) {
        // Each run gets its own folder, so the second cannot inherit or overwrite files of the
        // first.
        const QString out = QString::fromStdString(temp.path().string()) + QStringLiteral("/run%1").arg(run);
        QProcess generator;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Under the address sanitizer, a leak report at exit would make the exit code nonzero and
        // fail the check below; the rest of the environment is passed on unchanged.
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        generator.setProcessEnvironment(env);
        generator.start(QStringLiteral(QUENDAL_SKIN_GENERATOR),
                        {out + QStringLiteral("/resources"), out + QStringLiteral("/embedded")});
        ASSERT_TRUE(generator.waitForFinished(120000));
        ASSERT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();
        digests[run] = DigestOfFolder(out);
    }
    EXPECT_EQ(digests[0], digests[1]);
}

} // namespace
