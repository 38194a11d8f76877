/*
 * Checks how file URLs, FSRef records and FSSpec records turn into a FolderItem and back. The
 * tests change files between calls to show which answers follow the disk. An FSRef needs an item
 * that exists, while an FSSpec only needs its parent folder to exist. Lookups that find nothing
 * give an empty FolderItem, whereas constructors that cannot build a record throw.
 */
#include "core/ModFolderItems.h"

#include "core/FSRef.h"
#include "core/FSSpec.h"
#include "core/InvalidParameterException.h"
#include "core/MacOSException.h"
#include "support/TempDir.h"

#include <QUrl>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

FolderItem itemOf(const std::filesystem::path& path) {
    return FolderItem(QString::fromStdString(path.string()));
}

QString fileUrl(const std::filesystem::path& path) {
    // The encoded form is pure ASCII, so reading it as Latin-1 loses nothing.
    return QString::fromLatin1(QUrl::fromLocalFile(QString::fromStdString(path.string())).toEncoded());
}

TEST(ModFolderItems, FileUrlsGiveTheExistingItemTheyName) {
    testsupport::TempDir dir;
    // The name holds a space, non-ASCII letters and a literal percent sign, which must all survive
    // encoding and decoding.
    const auto file = dir.write("Crates/My Track \xc3\xa9t\xc3\xa9 100%.mp3", "audio");
    const QString encoded = fileUrl(file);
    ASSERT_TRUE(encoded.contains("%20")) << encoded.toStdString();
    const QString path = QString::fromStdString(file.string());
    const struct {
        QString url;
        FolderItem expected;
    } cases[] = {
        {encoded, itemOf(file)},
        {QStringLiteral("file://localhost") + encoded.mid(7), itemOf(file)},
        {QStringLiteral("FILE://LocalHost") + encoded.mid(7), itemOf(file)},
        {QStringLiteral("file://elsewhere") + encoded.mid(7), {}},
        {QStringLiteral("http://localhost") + encoded.mid(7), {}},
        {fileUrl(dir.path() / "missing.mp3"), {}},
        {QStringLiteral("file://"), {}},
        {QStringLiteral("not a url at all %zz"), {}},
        {QStringLiteral("file:///%FF%FE"), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ModFolderItems::GetFolderItemFromFileURL(c.url), c.expected) << c.url.toStdString();
}

TEST(ModFolderItems, RecordsResolveALinkOnlyWhenAskedTo) {
    testsupport::TempDir dir;
    const auto target = dir.write("real.xml", "x");
    const auto link = dir.path() / "alias.xml";
    std::filesystem::create_symlink(target, link);
    const FSRef ref(itemOf(link));
    EXPECT_EQ(ref.ToFolderItem(), itemOf(link)) << "the record itself gives the link";
    EXPECT_EQ(ModFolderItems::GetFolderItemFromFSRef(&ref), itemOf(target)) << "the module gives its target";
    EXPECT_EQ(ModFolderItems::GetFolderItemFromFSRef(nullptr), FolderItem());

    // Only the target goes; the link stays on disk, so the same record now leads to a missing
    // file.
    std::filesystem::remove(target);
    EXPECT_EQ(ModFolderItems::GetFolderItemFromFSRef(&ref), FolderItem()) << "a dangling link names nothing";
}

TEST(FSRef, ARecordOfADeletedFileNamesNothing) {
    testsupport::TempDir dir;
    const auto file = dir.write("a.xml", "x");
    const FSRef ref(itemOf(file));
    EXPECT_TRUE(ref.IsValid());
    EXPECT_EQ(ref.Name(), "a.xml");
    EXPECT_EQ(ref.Path(), QString::fromStdString(file.string()));
    // The record is const and is asked again after the removal, so its answers must come from the
    // disk at call time, not from construction.
    std::filesystem::remove(file);
    EXPECT_FALSE(ref.IsValid());
    EXPECT_EQ(ref.ToFolderItem(), FolderItem());
    EXPECT_EQ(ref.Path(), "");
    EXPECT_EQ(ref.Name(), "");
}

TEST(FSRef, TheRootHasARecord) {
    const FSRef root(FolderItem(QStringLiteral("/")));
    EXPECT_EQ(root.ToFolderItem(), FolderItem(QStringLiteral("/")));
    EXPECT_EQ(FSSpec(FolderItem(QStringLiteral("/"))).parID(), 1u);
}

TEST(FSRef, MissingItemsRaiseTheRightErrors) {
    testsupport::TempDir dir;
    const FolderItem missing = itemOf(dir.path() / "missing");
    try {
        FSRef ref(missing);
        // FAIL returns from the test body, so the checks further down do not run if no exception
        // comes.
        FAIL() << "no exception";
    } catch (const MacOSException& e) {
        EXPECT_EQ(e.FunctionName(), "FSMakeFSRefUnicode");
        // -43 is the Mac OS "file not found" error code.
        EXPECT_EQ(e.ErrorCode(), -43);
    }
    // Texts are compared exactly, and only the second ends in a full stop. An empty item gets its
    // own message instead of counting as missing.
    const std::pair<FolderItem, const char*> refused[] = {
        {FolderItem(), "FSRef.Constructor: f cannot be nil"},
        {missing, "FSRef.Constructor: f must exist."},
    };
    for (const auto& [item, message] : refused) {
        try {
            FSRef::AlternateConstructor(item);
            FAIL() << "no exception for " << message;
        } catch (const InvalidParameterException& e) {
            EXPECT_EQ(e.Message(), QString::fromLatin1(message));
        }
    }
    EXPECT_EQ(InvalidParameterException("FSRef", "Name", "bad").Message(), "FSRef.Name: bad.");
    try {
        // Here the parent folder is missing as well, which even an FSSpec does not accept.
        FSSpec fsSpec(itemOf(dir.path() / "no folder" / "file"));
        FAIL() << "no exception";
    } catch (const MacOSException& e) {
        EXPECT_EQ(e.FunctionName(), "FSMakeFSSpec");
    }
}

TEST(FSSpec, DesignatesAnItemThatMayNotExistYet) {
    testsupport::TempDir dir;
    const FolderItem later = itemOf(dir.path() / "later.txt");
    const FSSpec fsSpec(later);
    EXPECT_EQ(fsSpec.Name(), "later.txt");
    EXPECT_EQ(fsSpec.ToFolderItem(), later);
    EXPECT_NE(fsSpec.parID(), 0u);
    // The same spec is refused while the file is missing and accepted once it is written, so the
    // existence check belongs to the FSRef constructor.
    EXPECT_THROW(FSRef ref(&fsSpec), MacOSException);
    dir.write("later.txt", "now");
    EXPECT_EQ(FSRef(&fsSpec).ToFolderItem(), later);
    const FSRef ref(later);
    EXPECT_EQ(FSSpec(&ref).ToFolderItem(), later);
}

} // namespace
