/*
 * Fills the static picture arrays of ModGraphics and checks them by counting the elements that are
 * not null. The arrays outlive each test, so a test that counts after a load empties them first;
 * otherwise pictures from an earlier load would hide a failed one. The failure tests damage a
 * temporary copy of the resources, where one lost file costs one element but a lost folder throws.
 */
#include "controls/ModGraphics.h"
#include "core/BuildInfo.h"
#include "core/Exceptions.h"
#include "support/TempDir.h"
#include "support/qt/ResourcesCopy.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using testsupport::TempDir;

template <size_t N>
int Filled(const std::array<QImage, N>& pictures) {
    int filled = 0;
    for (const QImage& picture : pictures)
        filled += !picture.isNull();
    return filled;
}

// GreyTwisterArr_On is left to the callers, because the test that removes one of its files expects
// 72 there instead of 73.
void ExpectAllFilled() {
    EXPECT_EQ(Filled(ModGraphics::BlueTwisterArr), 73);
    EXPECT_EQ(Filled(ModGraphics::GreyTwisterArr_Off), 73);
    EXPECT_EQ(Filled(ModGraphics::SmallNumArr), 14);
    EXPECT_EQ(Filled(ModGraphics::VSmallNumArr), 11);
    EXPECT_EQ(Filled(ModGraphics::GeneralPrefsToolbarItemPictures), 9);
}

void Clear() {
    ModGraphics::BlueTwisterArr.fill(QImage());
    ModGraphics::GreyTwisterArr_On.fill(QImage());
    ModGraphics::GreyTwisterArr_Off.fill(QImage());
    ModGraphics::SmallNumArr.fill(QImage());
    ModGraphics::VSmallNumArr.fill(QImage());
    ModGraphics::GeneralPrefsToolbarItemPictures.fill(QImage());
}

TEST(ModGraphics, FillsAllSixArraysFromTheResourcesFolder) {
    Clear();
    ModGraphicsLoader().LoadAllGraphics();
    ExpectAllFilled();
    EXPECT_EQ(Filled(ModGraphics::GreyTwisterArr_On), 73);
    // Elements 0 and 72 show the same file; a knob at 0 degrees draws element 36.
    EXPECT_EQ(ModGraphics::BlueTwisterArr[0], ModGraphics::BlueTwisterArr[72]);
    // Guards against a loader that puts one picture into every element, which the equality above
    // would accept.
    EXPECT_NE(ModGraphics::BlueTwisterArr[0], ModGraphics::BlueTwisterArr[36]);
    EXPECT_EQ(ModGraphics::SmallNumArr[10].size(), ModGraphics::SmallNumArr[13].size());
    EXPECT_EQ(ModGraphics::VSmallNumArr[10].size(), QSize(8, 11));
}

TEST(ModGraphics, AMissingFileLeavesOnlyItsElementEmpty) {
    TempDir temp;
    const QString resources = CopyOfResources(temp);
    ASSERT_TRUE(QFile::remove(
        resources + QStringLiteral("/ExternalImages/twisterknobs/grey_on/twister_grey_on_b095.png")));
    Clear();
    ModGraphicsLoader(resources).LoadAllGraphics();
    ExpectAllFilled();
    EXPECT_EQ(Filled(ModGraphics::GreyTwisterArr_On), 72);
    // Element i stands for 5 * i - 180 degrees, so 17 gives -95, the b095 file removed above.
    EXPECT_TRUE(ModGraphics::GreyTwisterArr_On[17].isNull());
}

TEST(ModGraphics, AMissingFolderIsABrokenInstallation) {
    TempDir temp;
    const QString resources = CopyOfResources(temp);
    const struct {
        const char* folder;
    } cases[] = {
        {"/ExternalImages"}, {"/ExternalImages/twisterknobs/grey_off"}, {"/ExternalImages/numgraphics"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const QString folder = resources + QString::fromLatin1(c.folder);
        const QString aside = folder + QStringLiteral(".aside");
        ASSERT_TRUE(QDir().rename(folder, aside));
        EXPECT_THROW(ModGraphicsLoader(resources).LoadAllGraphics(), NilObjectException);
        // The folder goes back before the next case, since the first case's folder contains the
        // other two.
        ASSERT_TRUE(QDir().rename(aside, folder));
    }
}

TEST(ModGraphics, ToolbarPicturesAreEmbeddedWithTheirMasksAsTransparency) {
    ModGraphics::LoadToolbarItemGraphics();
    const QImage eq = ModGraphics::GeneralPrefsToolbarItemPictures[8];
    ASSERT_EQ(eq.size(), QSize(32, 32));
    EXPECT_TRUE(eq.hasAlphaChannel());
    EXPECT_EQ(qAlpha(eq.pixel(0, 0)), 0); // the icon leaves its corner transparent
}

} // namespace
