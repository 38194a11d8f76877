/*
 * Checks the property list reader, the bundle that uses it for its Info.plist, and the file reader
 * with a size limit. Fixtures encode values as XML or binary and write them into temporary
 * folders, so what is read back can be compared with what went in. Bad input must come back as a
 * null pointer or an empty optional, without a crash or a wait. A bundle with an unusable
 * Info.plist still opens, but has no information dictionary.
 */
#include "bundle/Bundle.h"
#include "bundle/RegularFile.h"

#include "support/PlistFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace platform::bundle;
using namespace testsupport;

namespace {

constexpr PlistFormat kFormats[] = {PlistFormat::Xml, PlistFormat::Binary};

// One entry for each kind of value, shared by the plist and bundle tests. "Large" is 2 to the
// power of 40, which does not fit 32 bits, so a reader that narrows integers would lose it.
PlistValue EveryKind() {
    return PlistDictionary({
        {"Text", PlistString("Caf\xC3\xA9")},
        {"Yes", PlistBoolean(true)},
        {"Increment", PlistInteger(-3)},
        {"Large", PlistInteger(int64_t(1) << 40)},
        {"Fraction", PlistReal(1.5)},
        {"List", PlistArray({PlistInteger(1), PlistString("two")})},
        {"Nested", PlistDictionary({{"Inner", PlistBoolean(false)}})},
        {"When", PlistValue()}, // a date: a kind readers do not know
    });
}

} // namespace

TEST(Plist, ReadsEveryKindFromBothForms) {
    for (PlistFormat format : kFormats) {
        SCOPED_TRACE(FormatName(format));
        const auto root = ParsePlist(EncodePlist(EveryKind(), format));
        // Must stop the test here, since everything below goes through this pointer.
        ASSERT_NE(root, nullptr);
        ASSERT_EQ(root->kind, PlistKind::Dictionary);
        EXPECT_EQ(root->Find("Text")->text, "Caf\xC3\xA9");
        EXPECT_TRUE(root->Find("Yes")->boolean);
        EXPECT_EQ(root->Find("Increment")->kind, PlistKind::Integer);
        EXPECT_EQ(root->Find("Increment")->integer, -3);
        EXPECT_EQ(root->Find("Increment")->IntegerValue(), -3);
        EXPECT_EQ(root->Find("Large")->integer, int64_t(1) << 40);
        EXPECT_EQ(root->Find("Fraction")->kind, PlistKind::Real);
        EXPECT_EQ(root->Find("Fraction")->real, 1.5);
        const PlistValue* list = root->Find("List");
        ASSERT_EQ(list->elements.size(), 2U);
        EXPECT_EQ(list->elements[1].text, "two");
        EXPECT_FALSE(root->Find("Nested")->Find("Inner")->boolean);
        EXPECT_EQ(root->Find("When")->kind, PlistKind::Other);
        // Keys compare byte for byte; an absent key is no value.
        EXPECT_EQ(root->Find("text"), nullptr);
        EXPECT_EQ(root->Find("Missing"), nullptr);
        // Looking up a key in a value that is no dictionary gives null, so a lookup on the wrong
        // kind of value does no harm.
        EXPECT_EQ(root->Find("Text")->Find("Text"), nullptr);
    }
}

// IntegerValue narrows to 32 bits: 1.5 gives 1, -1.5 gives -1 rather than -2, and 99999999999
// gives the largest int32_t instead of wrapping. NaN has no nearest integer and gives 0. Strings
// and booleans also give 0, even "12".
TEST(Plist, NumbersBecomeIntegersByCuttingTowardZeroAndClamping) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    const struct {
        PlistValue value;
        int32_t expected;
    } cases[] = {
        {PlistReal(1.5), 1},
        {PlistReal(-1.5), -1},
        {PlistReal(1e30), kMax},
        {PlistReal(-1e30), kMin},
        {PlistReal(std::nan("")), 0},
        {PlistReal(std::numeric_limits<double>::infinity()), kMax},
        {PlistInteger(99999999999), kMax},
        {PlistInteger(-99999999999), kMin},
        {PlistInteger(-3), -3},
        {PlistString("12"), 0},
        {PlistBoolean(true), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value.IntegerValue(), c.expected);
}

TEST(Plist, RefusesWhatIsNoPropertyListWithoutCrashing) {
    EXPECT_EQ(ParsePlist(""), nullptr);
    EXPECT_EQ(ParsePlist("not a property list"), nullptr);
    // Has the signature of the binary form but almost nothing behind it, so recognising the
    // signature is not enough. The next case is XML that breaks off inside the dictionary.
    EXPECT_EQ(ParsePlist("bplist00\x01\x02"), nullptr);
    EXPECT_EQ(ParsePlist("<?xml version=\"1.0\"?><plist><dict><key>a</key>"), nullptr);

    // A NUL character in a text would abort the process inside libplist.
    EXPECT_EQ(ParsePlist(std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a\0b</key>"
                                     "<string>x</string></dict></plist>",
                                     95)),
              nullptr);
    // Text outside ASCII is stored as big-endian UTF-16 in the binary form, so the "t" between the
    // accented letters is the byte pair 00 74.
    std::string utf16 =
        EncodePlist(PlistDictionary({{"K\xC3\xA9y", PlistString("\xC3\xA9t\xC3\xA9")}}), PlistFormat::Binary);
    const size_t t = utf16.find(std::string("\0t", 2));
    ASSERT_NE(t, std::string::npos);
    // The untouched bytes must parse first, so that the refusal below can only come from the one
    // byte changed.
    EXPECT_NE(ParsePlist(utf16), nullptr);
    // Clearing the low byte turns 00 74 into 00 00, a NUL character inside the text, while all
    // lengths and offsets in the file stay valid.
    utf16[t + 1] = '\0';
    EXPECT_EQ(ParsePlist(utf16), nullptr);

    // Too deep for a reader to walk safely.
    PlistValue deep = PlistInteger(1);
    // Wraps the integer in one array more than the limit: a limit of 3 would give four nested
    // arrays.
    for (int i = 0; i < kMaxPlistDepth + 1; ++i)
        deep = PlistArray({deep});
    for (PlistFormat format : kFormats)
        EXPECT_EQ(ParsePlist(EncodePlist(deep, format)), nullptr) << FormatName(format);

    // Above 1 MiB nothing is parsed, however valid.
    const PlistValue huge = PlistDictionary({{"Padding", PlistString(std::string(kMaxPlistBytes, 'x'))}});
    // The padding alone is as long as the limit, so the markup around it takes the whole list
    // above it.
    EXPECT_EQ(ParsePlist(EncodePlist(huge, PlistFormat::Xml)), nullptr);
}

TEST(Bundle, ReadsTheInformationDictionaryAndFindsItsFolders) {
    for (PlistFormat format : kFormats) {
        SCOPED_TRACE(FormatName(format));
        TempDir temp;
        const auto folder = temp.path() / "Test.plugin";
        WriteBundle(folder, EveryKind(), format);
        // PlugIns is made here but Frameworks is not, so the last check sees that a folder that
        // does not exist gives no value instead of a path.
        std::filesystem::create_directories(folder / "Contents" / "PlugIns");

        const auto bundle = Bundle::Open(folder);
        ASSERT_TRUE(bundle.has_value());
        ASSERT_NE(bundle->InfoDictionary(), nullptr);
        EXPECT_EQ(bundle->ValueForInfoDictionaryKey("Increment")->integer, -3);
        // Keys are case-sensitive here as well: "Increment" is there, "increment" is not.
        EXPECT_EQ(bundle->ValueForInfoDictionaryKey("increment"), nullptr);
        EXPECT_EQ(bundle->ResourceDirectory(), folder / "Contents" / "Resources");
        EXPECT_EQ(bundle->BuiltInPlugInsDirectory(), folder / "Contents" / "PlugIns");
        EXPECT_FALSE(bundle->FrameworksDirectory().has_value());
    }
}

TEST(Bundle, OnlyAFolderIsABundle) {
    TempDir temp;
    const auto file = temp.write("File.plugin", "text");
    EXPECT_FALSE(Bundle::Open(file).has_value());
    EXPECT_FALSE(Bundle::Open(temp.path() / "Missing.plugin").has_value());
}

TEST(Bundle, HasNoInformationDictionaryForABadInfoPlist) {
    const PlistValue notADictionary = PlistArray({PlistString("a")});
    // Holds the very key looked up below, so if a file above the limit were parsed after all, the
    // lookup would find a value.
    const PlistValue huge = PlistDictionary({{"Padding", PlistString(std::string(kMaxPlistBytes, 'x'))}});
    const struct {
        const char* name;
        // Gets the path where Info.plist belongs and puts something unusable there, or nothing.
        // The Contents folder already exists when it runs.
        std::function<void(const std::filesystem::path& plist)> make;
    } cases[] = {
        {"missing", [](const auto&) {}},
        {"not a property list", [](const auto& plist) { WriteFile(plist, "<html></html>"); }},
        {"not a dictionary",
         [&](const auto& plist) { WriteFile(plist, EncodePlist(notADictionary, PlistFormat::Xml)); }},
        {"above 1 MiB", [&](const auto& plist) { WriteFile(plist, EncodePlist(huge, PlistFormat::Binary)); }},
        {"a folder", [](const auto& plist) { std::filesystem::create_directories(plist); }},
        {"a FIFO", [](const auto& plist) { ASSERT_EQ(::mkfifo(plist.c_str(), 0600), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so that no Info.plist is left over from the case before.
        TempDir temp;
        const auto folder = temp.path() / "Test.plugin";
        std::filesystem::create_directories(folder / "Contents");
        c.make(folder / "Contents" / "Info.plist");
        const auto bundle = Bundle::Open(folder);
        // The bundle itself must open in all these cases; only its dictionary is missing, and key
        // lookups then give null.
        ASSERT_TRUE(bundle.has_value());
        EXPECT_EQ(bundle->InfoDictionary(), nullptr);
        EXPECT_EQ(bundle->ValueForInfoDictionaryKey("Padding"), nullptr);
        EXPECT_FALSE(bundle->ResourceDirectory().has_value());
    }
}

TEST(RegularFile, ReadsOnlyRegularFilesUpToTheLimit) {
    TempDir temp;
    const auto file = temp.write("file", std::string("a\0b\r\n", 5));
    // The limit is inclusive: five bytes fit a limit of 5. The NUL and the line end come back
    // unchanged, so the content is treated as bytes, not as text.
    EXPECT_EQ(ReadRegularFile(file, 5), std::string("a\0b\r\n", 5));
    // A file above the limit gives nothing at all, not its first four bytes.
    EXPECT_EQ(ReadRegularFile(file, 4), std::nullopt);
    std::filesystem::create_symlink(file, temp.path() / "link");
    // Symbolic links are followed; what counts is the file they lead to.
    EXPECT_EQ(ReadRegularFile(temp.path() / "link", 5), std::string("a\0b\r\n", 5));
    EXPECT_EQ(ReadRegularFile(temp.path() / "missing", 5), std::nullopt);
    EXPECT_EQ(ReadRegularFile(temp.path(), 5), std::nullopt);
    // Opening a FIFO for reading normally waits for a writer, and there is none here, so a plain
    // blocking open would hang the test.
    ASSERT_EQ(::mkfifo((temp.path() / "fifo").c_str(), 0600), 0);
    EXPECT_EQ(ReadRegularFile(temp.path() / "fifo", 5), std::nullopt); // returns at once
    // An empty file is a successful read of an empty string, which callers can tell from the
    // missing value of a failure.
    EXPECT_EQ(ReadRegularFile(temp.write("empty", ""), 5), std::string());
}
