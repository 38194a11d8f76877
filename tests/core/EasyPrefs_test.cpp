/*
 * Checks how EasyPrefs turns stored text into integers, booleans, doubles, byte blocks and folder
 * items, and how its file is read, carried over from an older place and written. The store is
 * shared by static functions, so a test first opens it on folders of its own, through the fixture
 * or after placing files there. Setters change the entries in memory, and WritePrefsFile brings
 * them to disk. The failure tests therefore look at two things: the old file's bytes, and the
 * entries still held in memory.
 */
#include "prefs/EasyPrefs.h"

#include "PrefsTestFiles.h"

#include <QDir>
#include <cfloat>
#include <climits>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/resource.h>

using prefstest::itemOf;
using prefstest::PrefsFolders;
using prefstest::readBytes;

namespace {

// For tests that need no particular file. GoogleTest builds a new fixture for each test, and
// open() replaces the entries an earlier test left in the shared store.
class EasyPrefsTest : public ::testing::Test {
protected:
    void SetUp() override { folders.open(); }
    PrefsFolders folders;
};

struct NumberCase {
    const char* stored;
    int expected;
};

TEST_F(EasyPrefsTest, IntegersReadTheirLeadingNumber) {
    // The leading number may have a fraction or an exponent and is cut towards zero: "-1.9" gives
    // -1 and "1e3" gives 1000. Values beyond the int range stop at its ends, and text without a
    // finite number gives 0.
    const NumberCase cases[] = {
        {"-5", -5},
        {"abc", 0},
        {"12abc", 12},
        {"", 0},
        {" 7", 7},
        {"+3", 3},
        {"1.9", 1},
        {"-1.9", -1},
        {"1e3", 1000},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
        {"inf", 0},
        {"nan", 0},
        {"-", 0},
        {"2147483647", INT_MAX},
    };
    for (const NumberCase& c : cases) {
        EasyPrefs::SetPrefString("N", QString::fromLatin1(c.stored));
        // The default 42 is no case's expected value, so falling back to it for unreadable text
        // would fail. It belongs to a missing entry alone.
        EXPECT_EQ(EasyPrefs::GetPrefNumber("N", 42), c.expected) << "stored: " << c.stored;
    }
    EXPECT_EQ(EasyPrefs::GetPrefNumber("Missing", 42), 42);
}

TEST_F(EasyPrefsTest, IntegersWriteAsPlainDecimal) {
    // INT_MIN has no positive counterpart in an int, so negating it before printing would
    // overflow; 1000000 must not turn into exponent form.
    const std::pair<int, const char*> cases[] = {
        {-5, "-5"}, {0, "0"}, {INT_MIN, "-2147483648"}, {1000000, "1000000"}};
    for (const auto& [value, text] : cases) {
        EasyPrefs::SetPrefNumber("N", value);
        EXPECT_EQ(EasyPrefs::GetPrefString("N", {}), QString::fromLatin1(text));
        EXPECT_EQ(EasyPrefs::GetPrefNumber("N", 42), value);
    }
}

TEST_F(EasyPrefsTest, BooleansAreTrueOnlyForTheWordTrue) {
    const std::pair<const char*, bool> cases[] = {{"true", true},   {"TRUE", true},  {"True", true},
                                                  {"yes", false},   {"1", false},    {"", false},
                                                  {"true ", false}, {"false", false}};
    for (const auto& [stored, expected] : cases) {
        EasyPrefs::SetPrefString("B", QString::fromLatin1(stored));
        // The default passed is the opposite of the expected result, so a stored word that was
        // skipped in favour of the default would be caught. "true " with its trailing space counts
        // as false: values are not trimmed.
        EXPECT_EQ(EasyPrefs::GetPrefBoolean("B", !expected), expected) << "stored: " << stored;
    }
    EXPECT_TRUE(EasyPrefs::GetPrefBoolean("Missing", true));
    EXPECT_FALSE(EasyPrefs::GetPrefBoolean("Missing", false));
    EasyPrefs::SetPrefBoolean("B", false);
    EXPECT_EQ(EasyPrefs::GetPrefString("B", {}), "false");
    EasyPrefs::SetPrefBoolean("B", true);
    EXPECT_EQ(EasyPrefs::GetPrefString("B", {}), "true");
}

TEST_F(EasyPrefsTest, DoublesRoundTripExactly) {
    // Values that lose bits when written with too few digits: 0.1 + 0.2 needs 17 significant
    // digits, and 5e-324 is the smallest positive double. The comparison below is exact, while
    // 0.15 must still be stored as plain "0.15".
    const double values[] = {0.15, 0.25, 100.0, 0.1 + 0.2, -123.456, 1e-300, 5e-324, DBL_MAX, 0.0, 1.0 / 3.0};
    for (double value : values) {
        EasyPrefs::SetPrefDouble("D", value);
        EXPECT_EQ(EasyPrefs::GetPrefDouble("D", -1), value)
            << EasyPrefs::GetPrefString("D", {}).toStdString();
    }
    EasyPrefs::SetPrefDouble("D", 0.15);
    EXPECT_EQ(EasyPrefs::GetPrefString("D", {}), "0.15");
    EasyPrefs::SetPrefDouble("D", 100);
    EXPECT_EQ(EasyPrefs::GetPrefString("D", {}), "100");
    EXPECT_EQ(EasyPrefs::GetPrefDouble("Missing", 0.25), 0.25);
}

TEST_F(EasyPrefsTest, DoublesReadTheirLeadingNumber) {
    // Overflow differs from the integers: "1e999" gives 0 and is not held at the largest value.
    const std::pair<const char*, double> cases[] = {{"2.5x", 2.5}, {"x", 0}, {"-0.25", -0.25}, {"1e999", 0},
                                                    {".5", 0.5},   {"", 0},  {"nan", 0},       {"7", 7}};
    for (const auto& [stored, expected] : cases) {
        EasyPrefs::SetPrefString("D", QString::fromLatin1(stored));
        EXPECT_EQ(EasyPrefs::GetPrefDouble("D", -1), expected) << "stored: " << stored;
    }
}

TEST_F(EasyPrefsTest, ByteBlocksAreUpperCaseHex) {
    // The length is given because the block starts with a zero byte, which would end a C string at
    // once.
    EasyPrefs::SetPrefMemoryBlock("M", QByteArray("\x00\x0a\xb7\xff", 4));
    EXPECT_EQ(EasyPrefs::GetPrefString("M", {}), "000AB7FF");
    EXPECT_EQ(EasyPrefs::GetPrefMemoryBlock("M"), QByteArray("\x00\x0a\xb7\xff", 4));

    // No block and a block of zero bytes are stored alike, as an empty value. Both read back as
    // nullopt, so a caller cannot tell them apart.
    for (const std::optional<QByteArray>& empty :
         {std::optional<QByteArray>(), std::optional(QByteArray())}) {
        EasyPrefs::SetPrefMemoryBlock("M", empty);
        EXPECT_EQ(EasyPrefs::GetPrefString("M", "absent"), "") << "the entry remains, empty";
        EXPECT_EQ(EasyPrefs::GetPrefMemoryBlock("M"), std::nullopt);
    }
}

TEST_F(EasyPrefsTest, ByteBlocksDecodeOnlyWellFormedHex) {
    // Digits of either case decode, but one bad character or an odd digit count refuses the whole
    // block: "ABC" does not yield the byte AB. Spaces are not skipped, so "0 " fails in spite of
    // its even length.
    const std::pair<const char*, std::optional<QByteArray>> cases[] = {
        {"0a", QByteArray("\x0a", 1)},
        {"000ab7FF", QByteArray("\x00\x0a\xb7\xff", 4)},
        {"ABC", std::nullopt},
        {"GG", std::nullopt},
        {"0 ", std::nullopt},
        {"  ", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [stored, expected] : cases) {
        EasyPrefs::SetPrefString("M", QString::fromLatin1(stored));
        EXPECT_EQ(EasyPrefs::GetPrefMemoryBlock("M"), expected) << "stored: " << stored;
    }
    EXPECT_EQ(EasyPrefs::GetPrefMemoryBlock("Missing"), std::nullopt);
}

TEST_F(EasyPrefsTest, LineBreaksInNamesOrValuesAreRefused) {
    EasyPrefs::SetPrefString("A", "kept");
    // The file holds names and values on alternating lines, so a break inside either would shift
    // the entries after it. A refused call leaves the old value and adds no entry.
    for (const char* value : {"two\nlines", "two\rlines", "two\r\nlines"}) {
        EXPECT_FALSE(EasyPrefs::SetPrefString("A", QString::fromLatin1(value)));
        EXPECT_FALSE(EasyPrefs::SetPrefString(QString::fromLatin1(value), "x"));
    }
    EXPECT_EQ(folders.written(), "A\nkept\n");
}

// A file as found and the text expected when it is saved again without changes.
struct FileCase {
    const char* name;
    std::string content;
    std::string writtenBack;
};

TEST(EasyPrefsFile, ReadsAlternatingLinesWithAnyLineEnd) {
    // Any line end is read, and LF is written. A last name without a value gets an empty one:
    // "A\n1\nB" comes back as "A\n1\nB\n\n", where the final empty line is B's value.
    const FileCase cases[] = {
        {"LF", "A\n1\nB\n2\n", "A\n1\nB\n2\n"},
        {"CR", "A\r1\rB\r2\r", "A\n1\nB\n2\n"},
        {"CR LF", "A\r\n1\r\nB\r\n2\r\n", "A\n1\nB\n2\n"},
        {"no final line end", "A\n1\nB\n2", "A\n1\nB\n2\n"},
        {"odd number of lines", "A\n1\nB", "A\n1\nB\n\n"},
        {"odd, with final line end", "A\n1\nB\n", "A\n1\nB\n\n"},
        {"empty values", "A\n\nB\n2\n", "A\n\nB\n2\n"},
        {"empty file", "", ""},
    };
    for (const FileCase& c : cases) {
        PrefsFolders folders;
        folders.openWith(c.content);
        EXPECT_EQ(folders.written(), c.writtenBack) << c.name;
    }
    PrefsFolders folders;
    folders.openWith("A\r\n1\r\nB");
    EXPECT_EQ(EasyPrefs::GetPrefString("A", "x"), "1");
    EXPECT_EQ(EasyPrefs::GetPrefString("B", "x"), "");
}

TEST(EasyPrefsFile, DuplicateNamesAreKeptAndEachOperationPicksItsEntry) {
    PrefsFolders folders;
    folders.openWith("X\n01\nX\n02\n");
    EXPECT_EQ(EasyPrefs::GetPrefString("X", {}), "01") << "strings read the first entry";
    EXPECT_EQ(EasyPrefs::GetPrefMemoryBlock("X"), QByteArray("\x02", 1)) << "byte blocks read the last";
    EasyPrefs::SetPrefString("x", "03");
    EXPECT_EQ(folders.written(), "X\n03\nX\n02\n") << "the first entry changes, in place, keeping its case";
    // Removes both entries called X, unlike the setter above, which touched the first one.
    EasyPrefs::DeletePref("X");
    EXPECT_EQ(folders.written(), "");
}

TEST(EasyPrefsFile, LookupIgnoresCaseAndUpdatesInPlace) {
    PrefsFolders folders;
    folders.openWith("OutputMode\n2\nOther\nx\n");
    EXPECT_EQ(EasyPrefs::GetPrefNumber("outputmode", 1), 2);
    EasyPrefs::SetPrefNumber("OUTPUTMODE", 3);
    EasyPrefs::SetPrefString("New", "n");
    // Finds the entry added just before, in spite of its case: the spelling "New" stays and the
    // value becomes "m". New names go to the end of the file.
    EasyPrefs::SetPrefString("NEW", "m");
    EXPECT_EQ(folders.written(), "OutputMode\n3\nOther\nx\nNew\nm\n");
}

TEST(EasyPrefsFile, UnknownEntriesAreWrittenBackByteForByte) {
    PrefsFolders folders;
    // Includes bytes that are not valid UTF-8 and spaces around a name and a value. Decoding and
    // encoding them again, or trimming, would change entries the program does not know.
    const std::string odd = "Caf\xc3\xa9\nt\xc3\xa9t\xc3\xa9\nBroken\xff\nvalue\xfe\x01\n  Spaced  \n  v  \n";
    folders.openWith(odd + "Known\n1\n");
    EasyPrefs::SetPrefNumber("Known", 2);
    EXPECT_EQ(folders.written(), odd + "Known\n2\n");
    // Case is ignored beyond ASCII too: the name is stored with a small e acute and looked up with
    // a capital one.
    EXPECT_EQ(EasyPrefs::GetPrefString(QString::fromUtf8("CAF\xc3\x89"), {}),
              QString::fromUtf8("t\xc3\xa9t\xc3\xa9"));
}

TEST(EasyPrefsFile, OpeningAgainDropsEntriesOfTheEarlierStore) {
    PrefsFolders first;
    first.openWith("A\n1\n");
    PrefsFolders second;
    // Both folders still exist here; the store follows the one opened last.
    second.open();
    EXPECT_EQ(EasyPrefs::GetPrefString("A", "none"), "none");
}

// File-system checks of this thread run as the user "nobody" while it lives, so that a
// file without read permission cannot be read even when the tests run as root.
class AccessAsNobody {
public:
    // setfsuid returns the previous id, so one call both switches and remembers what the
    // destructor restores. Keep the scope tight: preparing and checking files needs the original
    // user.
    AccessAsNobody() : previous_(setfsuid(65534)) {}
    ~AccessAsNobody() { setfsuid(previous_); }
    AccessAsNobody(const AccessAsNobody&) = delete;
    AccessAsNobody& operator=(const AccessAsNobody&) = delete;

private:
    int previous_;
};

TEST(EasyPrefsFile, AFileThatCannotBeReadIsNeverReplaced) {
    namespace fs = std::filesystem;
    PrefsFolders folders;
    const std::string old = "PrefsCompletedSetupAssistant\ntrue\n";
    folders.writeCurrent(old);
    // Lets "nobody" pass through the folders, so that the open fails on the file's own permissions
    // and not on the way to it.
    for (const fs::path& folder : {folders.dir.path(), folders.older(), folders.current()})
        fs::permissions(folder, fs::perms::others_exec, fs::perm_options::add);
    // Takes the owner's permission away as well: an ordinary user cannot switch with setfsuid, and
    // then this is what makes the read fail.
    fs::permissions(folders.currentFile(), fs::perms::none);
    {
        AccessAsNobody nobody;
        EXPECT_FALSE(folders.open()) << "the store cannot keep these settings";
    }
    EXPECT_EQ(EasyPrefs::GetPrefString("PrefsCompletedSetupAssistant", "none"), "none");
    EasyPrefs::SetPrefString("A", "1");
    QString error;
    EXPECT_FALSE(EasyPrefs::WritePrefsFile(&error)) << "the defaults must not replace the settings";
    EXPECT_TRUE(error.contains("could not be read")) << error.toStdString();
    // The test itself must be able to read the file again to compare it.
    fs::permissions(folders.currentFile(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(readBytes(folders.currentFile()), old);
}

TEST(EasyPrefsFile, AFileWhoseReadingFailsIsNotTakenAsEmpty) {
    PrefsFolders folders;
    // Opens, but every read fails with an I/O error, as on a failing disk: the first
    // page of this process's memory is never mapped.
    std::filesystem::create_symlink("/proc/self/mem", folders.currentFile());
    // Opening the file works and reading it does not, so success of the open alone must not count
    // as having read the settings.
    EXPECT_FALSE(folders.open());
    QString error;
    EXPECT_FALSE(EasyPrefs::WritePrefsFile(&error));
    EXPECT_TRUE(error.contains("could not be read")) << error.toStdString();
}

TEST(EasyPrefsFile, ALinkToAFileNotMadeYetIsWrittenThrough) {
    PrefsFolders folders;
    const auto target = folders.dir.path() / "dotfiles" / "Quendal preferences";
    std::filesystem::create_directories(target.parent_path());
    // The link dangles until the first write, so an existence check that follows links finds
    // nothing here.
    std::filesystem::create_symlink(target, folders.currentFile());
    EXPECT_TRUE(folders.open());
    EasyPrefs::SetPrefString("A", "1");
    EXPECT_TRUE(EasyPrefs::WritePrefsFile());
    // Renaming a finished temporary file over the link itself would have replaced it with a plain
    // file and left the target unmade.
    EXPECT_TRUE(std::filesystem::is_symlink(folders.currentFile()));
    EXPECT_EQ(readBytes(target), "A\n1\n");
}

TEST(EasyPrefsMigration, NoFileAnywhereCreatesAnEmptyFile) {
    PrefsFolders folders;
    EXPECT_TRUE(folders.open());
    EXPECT_TRUE(std::filesystem::exists(folders.currentFile()));
    EXPECT_EQ(readBytes(folders.currentFile()), "");
    EasyPrefs::SetPrefString("A", "1");
    EXPECT_EQ(folders.written(), "A\n1\n");
}

TEST(EasyPrefsMigration, TheOlderFileSeedsTheNewOneAndStaysUntouched) {
    PrefsFolders folders;
    const std::string old = "A\r1\rB\r2\r";
    folders.writeOlder(old);
    EXPECT_TRUE(folders.open());
    // The copy keeps the old CR line ends byte for byte; they become LF when the entries are
    // written later.
    EXPECT_EQ(readBytes(folders.currentFile()), old) << "seeded at once: a run that ends early loses nothing";
    EXPECT_EQ(EasyPrefs::GetPrefString("B", {}), "2");
    EasyPrefs::SetPrefString("C", "3");
    EXPECT_EQ(folders.written(), "A\n1\nB\n2\nC\n3\n");
    EXPECT_EQ(readBytes(folders.olderFile()), old);

    EXPECT_TRUE(folders.open()) << "the next start reads the new file only";
    EXPECT_EQ(EasyPrefs::GetPrefString("C", {}), "3");
}

TEST(EasyPrefsMigration, WithBothFilesOnlyTheCurrentOneIsRead) {
    PrefsFolders folders;
    folders.writeOlder("Old\n1\n");
    folders.writeCurrent("New\n2\n");
    folders.open();
    EXPECT_EQ(EasyPrefs::GetPrefString("Old", "none"), "none");
    EXPECT_EQ(EasyPrefs::GetPrefString("New", "none"), "2");
}

TEST(EasyPrefsMigration, ANewFileThatCannotBeCreatedIsReported) {
    PrefsFolders folders;
    folders.writeOlder("A\n1\n");
    std::filesystem::remove_all(folders.current());
    // A plain file in the folder's place stops even root from creating anything below it, which
    // permissions would not do.
    folders.dir.write("config/Quendal", "a file where the folder should be");
    EXPECT_FALSE(folders.open());
    EXPECT_EQ(EasyPrefs::GetPrefString("A", {}), "1") << "what was read stays in memory";
    QString error;
    EXPECT_FALSE(EasyPrefs::WritePrefsFile(&error));
    EXPECT_FALSE(error.isEmpty());
}

// Writes that fail, also when the tests run as root: the folder is read-only to the
// writer, the temporary file's path is one the system cannot create, or the process may
// not grow a file at all (as on a full disk).
class EasyPrefsFailedWrite : public ::testing::Test {
protected:
    const std::string old = "A\n1\nB\n2\n";
};

TEST_F(EasyPrefsFailedWrite, AReadOnlyFolderKeepsTheOldFile) {
    namespace fs = std::filesystem;
    PrefsFolders folders;
    folders.openWith(old);
    EasyPrefs::SetPrefString("A", "changed");
    for (const fs::path& folder : {folders.dir.path(), folders.older()})
        fs::permissions(folder, fs::perms::others_exec, fs::perm_options::add);
    // Read and enter, but no write for anyone: the old file can be opened, while no new file can
    // be made beside it.
    fs::permissions(folders.current(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                           fs::perms::group_exec | fs::perms::others_read |
                                           fs::perms::others_exec);
    QString error;
    // Starts as the result the test rejects, so that a false can only come from the write.
    bool written = true;
    {
        AccessAsNobody nobody;
        written = EasyPrefs::WritePrefsFile(&error);
    }
    // Deleting the folder's contents afterwards needs write permission on it again.
    fs::permissions(folders.current(), fs::perms::owner_write, fs::perm_options::add);
    EXPECT_FALSE(written);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readBytes(folders.currentFile()), old);
    EXPECT_EQ(EasyPrefs::GetPrefString("A", {}), "changed") << "the entries stay in memory";
}

TEST_F(EasyPrefsFailedWrite, TooLongATemporaryPathKeepsTheOldFile) {
    testsupport::TempDir dir;
    // A folder path such that the preferences file's path has exactly 4095 bytes, the
    // longest the system accepts: the file exists, but a temporary file beside it has a
    // longer path and cannot be made.
    const std::string fileName = "Quendal preferences";
    std::filesystem::path folder = dir.path();
    // The file name has 19 bytes and the separator one, so the folder path must have 4095 - 19 - 1
    // = 4075.
    const size_t target = 4095 - fileName.size() - 1;
    while (folder.string().size() < target) {
        // One byte is set aside for the separator that /= inserts: at 4000 bytes the room is 74,
        // and 4000 + 1 + 74 gives 4075. The cap of 200 keeps each folder name below the usual
        // limit of 255 bytes.
        const size_t room = target - folder.string().size() - 1;
        folder /= std::string(std::min<size_t>(room, 200), 'd');
    }
    ASSERT_EQ(folder.string().size(), target);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / fileName, std::ios::binary) << old;

    // Opened directly, since the store must use this long folder; the empty second argument means
    // there is no older file to take over.
    ASSERT_TRUE(EasyPrefs::InitPrefFile(itemOf(folder), {}));
    EasyPrefs::SetPrefString("A", "changed");
    QString error;
    EXPECT_FALSE(EasyPrefs::WritePrefsFile(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readBytes(folder / fileName), old);
    EXPECT_EQ(EasyPrefs::GetPrefString("A", {}), "changed") << "the entries stay in memory";
}

TEST_F(EasyPrefsFailedWrite, AFullDiskKeepsTheOldFile) {
    PrefsFolders folders;
    folders.openWith(old);
    // Larger than the 1024 bytes allowed below, so the write is bound to hit the limit.
    EasyPrefs::SetPrefString("Long", QString(4096, QLatin1Char('x')));

    // Limit the size of any file this process writes; writing past it fails with EFBIG.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal ends the process; when it is ignored, the write call returns an error
    // that can be reported.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Lowers the soft limit alone. With the hard limit untouched, a process without privileges can
    // raise it again.
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    const bool written = EasyPrefs::WritePrefsFile(&error);
    // Put back before the checks, because the limit holds for the whole process, including any
    // test report written to a file.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readBytes(folders.currentFile()), old);
    const auto leftovers = std::distance(std::filesystem::directory_iterator(folders.current()), {});
    // The one entry left is the preferences file itself.
    EXPECT_EQ(leftovers, 1) << "no temporary file is left behind";
}

TEST_F(EasyPrefsTest, FolderItemsAreStoredAsTheHexOfTheirPath) {
    const auto file = folders.dir.write("Music/iTunes Music Library.xml", "<plist/>");
    const FolderItem item = itemOf(file);
    ASSERT_TRUE(EasyPrefs::SetPrefFolderItem("Lib", item));
    EXPECT_EQ(EasyPrefs::GetPrefString("Lib", {}),
              QString::fromLatin1(item.AbsolutePath().toUtf8().toHex().toUpper()));
    const FolderItem fallback = itemOf(folders.dir.path());
    EXPECT_EQ(EasyPrefs::GetPrefFolderItem("Lib", fallback), item);

    std::filesystem::remove(file);
    EXPECT_EQ(EasyPrefs::GetPrefFolderItem("Lib", fallback), fallback) << "a deleted file gives the default";
    EXPECT_FALSE(EasyPrefs::SetPrefFolderItem("Lib", item)) << "a missing item cannot be stored";
    EXPECT_EQ(EasyPrefs::GetPrefString("Lib", {}),
              QString::fromLatin1(item.AbsolutePath().toUtf8().toHex().toUpper()))
        << "and the entry keeps its reference";

    // An empty item deletes the entry, so the default "removed" comes back, whereas the missing
    // file above was refused and left the entry alone.
    EXPECT_TRUE(EasyPrefs::SetPrefFolderItem("Lib", FolderItem()));
    EXPECT_EQ(EasyPrefs::GetPrefString("Lib", "removed"), "removed");
}

TEST_F(EasyPrefsTest, StoredValuesThatNameNoExistingPathGiveTheDefault) {
    const FolderItem fallback = itemOf(folders.dir.path());
    // Filled with repeatable bytes that cannot be an absolute path: the first is 0 * 37 + 11 = 11,
    // not the 47 of a slash.
    QByteArray oldRecord(80, '\0');
    for (int i = 0; i < oldRecord.size(); ++i)
        oldRecord[i] = static_cast<char>(i * 37 + 11);
    // The case with a zero byte matters because /tmp normally exists: cutting the text at that
    // byte would wrongly find a folder. A relative path is refused since its meaning would depend
    // on the working directory.
    const QByteArray stored[] = {
        oldRecord.toHex().toUpper(),  // a record copied from the old system
        QByteArray(80, '\0').toHex(), // an empty record
        QByteArray("relative/path").toHex(),
        (QByteArray("/tmp") + '\0' + "x").toHex(),
        QByteArray("/\xff\xfe").toHex(), // no UTF-8
        "ABC",
        "",
    };
    for (const QByteArray& value : stored) {
        EasyPrefs::SetPrefString("Lib", QString::fromLatin1(value));
        EXPECT_EQ(EasyPrefs::GetPrefFolderItem("Lib", fallback), fallback) << value.toStdString();
    }
    EXPECT_EQ(EasyPrefs::GetPrefFolderItem("Missing", fallback), fallback);
}

} // namespace
