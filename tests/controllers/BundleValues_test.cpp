// A controller's own values from its bundle's Info.plist.
#include "BundleFixture.h"
#include "ControllerFixture.h"

#include "controllers/BitHelpers.h"
#include "core/ConsoleCapture.h"
#include "core/ModalRecorder.h"

#include <gtest/gtest.h>

using namespace controllertest;
using namespace testsupport;

namespace {

// Tests that loop over these expect the same values and the same log from either encoding of
// Info.plist.
constexpr PlistFormat kFormats[] = {PlistFormat::Xml, PlistFormat::Binary};

// Load does one complete read and leaves its traces in the members: the controller, even a refused
// one, and the log of that read. Boxes add up over several calls until a test renews the recorder.
class BundleValuesTest : public ::testing::Test {
protected:
    // Reads the bundle into a new controller; the log's texts and the boxes shown stay behind.
    bool Load(const InfoEntries& info, PlistFormat format = PlistFormat::Xml) {
        TempDir temp;
        const auto bundle = WriteAndOpen(temp, info, format);
        // Starts with debug messages off and the identity "TEST", so that a switch found on, or
        // the identity "DPad", can only have come from the bundle.
        controller = MakeController(registry, "TEST", false);
        ConsoleCapture console;
        const bool loaded = controller->LoadValuesFromBundleInfoPlist(bundle);
        // Taken before returning on either outcome, as the refusal tests need the log of a failed
        // read.
        log = Texts(console);
        return loaded;
    }
    // The switch has to be a real plist boolean; a text "true" leaves it off, as a test below
    // shows.
    InfoEntries Debugging(InfoEntries info) {
        return With(std::move(info), "ControllerWriteDebugMessages", PlistBoolean(true));
    }

    // Declared before the controller that is built on it, so it is destroyed after that
    // controller.
    DJControllerRegistry registry;
    std::shared_ptr<DJController> controller;
    // Optional so that emplace() can end one recording and begin another with no messages;
    // in_place starts the first along with the fixture.
    std::optional<ModalRecorder> boxes{std::in_place};
    QStringList log;
};

} // namespace

// The log is compared as a whole, which fixes the order as well: the opening line already carries
// the name, the minimum version comes before the identity, and the optional URL is last.
TEST_F(BundleValuesTest, ReadsEveryValueAndLogsEachWithTheDebugSwitch) {
    for (PlistFormat format : kFormats) {
        SCOPED_TRACE(FormatName(format));
        const InfoEntries info =
            With(Debugging(RequiredInfo()), "ControllerMoreInfoURL", PlistString("https://pad.example.org/"));
        ASSERT_TRUE(Load(info, format));
        EXPECT_EQ(controller->ControllerName, QStringLiteral("Deck Pad"));
        EXPECT_EQ(controller->ControllerUniqueID, QStringLiteral("DPad"));
        EXPECT_EQ(controller->ControllerVersionString, QStringLiteral("2.1"));
        EXPECT_EQ(controller->ControllerGetInfoString, QStringLiteral("Deck Pad 2.1"));
        EXPECT_EQ(controller->ControllerMoreInfoURL, QStringLiteral("https://pad.example.org/"));
        EXPECT_TRUE(controller->ControllerWriteDebugMessages);
        // RequiredInfo asks for the running program's own version, so the expected line follows
        // the build instead of a fixed number.
        const QString version = QString::fromStdString(ProgramVersion());
        EXPECT_EQ(log, QStringList({
                           QStringLiteral("--cccc-- Started controller debugging for Deck Pad"),
                           QStringLiteral("--cccc-- ControllerName = Deck Pad"),
                           QStringLiteral("--cccc-- ControllerMinimumQuendalVersion = ") + version,
                           QStringLiteral("--cccc-- ControllerUniqueID = DPad"),
                           QStringLiteral("--cccc-- ControllerVersionString = 2.1"),
                           QStringLiteral("--cccc-- ControllerGetInfoString = Deck Pad 2.1"),
                           QStringLiteral("--cccc-- ControllerMoreInfoURL = https://pad.example.org/"),
                       }));
        EXPECT_TRUE(boxes->Messages().isEmpty());
    }
}

TEST_F(BundleValuesTest, WithoutTheDebugSwitchNothingIsLoggedWhateverHappens) {
    ASSERT_TRUE(Load(RequiredInfo()));
    EXPECT_FALSE(controller->ControllerWriteDebugMessages);
    EXPECT_TRUE(controller->ControllerMoreInfoURL.isEmpty());
    EXPECT_TRUE(log.isEmpty());
    // A refusal is silent too: the return value is then the one sign that something was wrong.
    EXPECT_FALSE(Load(With(RequiredInfo(), "CFBundleName", std::nullopt)));
    EXPECT_TRUE(log.isEmpty());
    // A text is no boolean, even "true".
    EXPECT_TRUE(Load(With(RequiredInfo(), "ControllerWriteDebugMessages", PlistString("true"))));
    EXPECT_FALSE(controller->ControllerWriteDebugMessages);
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(BundleValuesTest, RefusesAMissingOrUnusableValueInTheOrderOfTheTests) {
    const struct {
        const char* key;
        // With nullopt the key is left out altogether, which is the case of a missing entry.
        std::optional<PlistValue> value;
        const char* lastLine;
    } cases[] = {
        {"CFBundleName", std::nullopt, "--!!!!-- ControllerName not set in Info.plist file"},
        {"CFBundleName", PlistString(""), "--!!!!-- ControllerName not set in Info.plist file"},
        {"CFBundleName", PlistInteger(7), "--!!!!-- ControllerName not set in Info.plist file"},
        {"ControllerMinimumQuendalVersion", std::nullopt,
         "--!!!!-- ControllerMinimumQuendalVersion not set in Info.plist file"},
        {"ControllerMinimumQuendalVersion", PlistBoolean(true),
         "--!!!!-- ControllerMinimumQuendalVersion not set in Info.plist file"},
        {"ControllerMinimumQuendalVersion", PlistString("2.0"),
         "--!!!!-- ControllerMinimumQuendalVersion is not in the format x.y.z"},
        {"ControllerMinimumQuendalVersion", PlistString("2.0.0.1"),
         "--!!!!-- ControllerMinimumQuendalVersion is not in the format x.y.z"},
        {"ControllerUniqueID", std::nullopt, "--!!!!-- ControllerUniqueID not set in Info.plist file"},
        {"CFBundleVersion", PlistReal(2.1), "--!!!!-- ControllerVersionString not set in Info.plist file"},
        {"CFBundleGetInfoString", PlistString(""),
         "--!!!!-- ControllerGetInfoString not set in Info.plist file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_FALSE(Load(With(Debugging(RequiredInfo()), c.key, c.value)));
        ASSERT_FALSE(log.isEmpty());
        // Reading stops at the first failed test, so the refusal is the last line, however many
        // values were logged before it.
        EXPECT_EQ(log.last(), QLatin1String(c.lastLine));
        // These faults go to the log alone; a box is kept for a bundle that needs a newer program.
        EXPECT_TRUE(boxes->Messages().isEmpty());
    }
    // Everything was read before the first test: the refused controller still holds it.
    EXPECT_EQ(controller->ControllerVersionString, QStringLiteral("2.1"));
}

// Each of the three parts gives its leading number, or 0 if it has none: "3b4" counts as 3, and
// "1..3" as 1, 0, 3. Spaces and signs in front are accepted, and a number too large for an int is
// held at 2147483647. Parts are not cut to a byte: in "1.256.0" the 256 carries into the major
// number, which gives the same value as 2.0.0. Without exactly three parts there is no value at
// all, which differs from the 0 of "a.b.c".
TEST_F(BundleValuesTest, PacksMinimumVersionsByTheirLeadingNumbers) {
    const struct {
        const char* text;
        std::optional<uint32_t> packed;
    } cases[] = {
        {"1.2.3", BitHelpers::PackVersion(1, 2, 3, 0)},
        {"1.2.3b4", BitHelpers::PackVersion(1, 2, 3, 0)},
        {"1..3", BitHelpers::PackVersion(1, 0, 3, 0)},
        {"1.256.0", BitHelpers::PackVersion(2, 0, 0, 0)},
        {"a.b.c", 0U},
        {"128.0.0", 0x80000000U},
        {" 2.+3.-0", BitHelpers::PackVersion(2, 3, 0, 0)},
        {"99999999999.0.0", BitHelpers::PackVersion(2147483647, 0, 0, 0)},
        {"2.0", std::nullopt},
        {"2.0.0.1", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DJController::PackMinimumVersion(QLatin1String(c.text)), c.packed) << c.text;
}

// The minimum version is compared as an unsigned number with the program's own: equal or lower
// loads, higher is refused with one box and one log line.
TEST_F(BundleValuesTest, ABundleForANewerProgramIsRefusedWithABoxNamingItInQuotes) {
    const std::string newer = NextProgramVersion();
    const std::string expectedBox = "The Plug-in \"Deck Pad\" requires version " + newer +
                                    " or later of Quendal.  Please visit quendal.example.org to download a "
                                    "newer version of Quendal.";
    const struct {
        std::string version;
        bool loads;
    } cases[] = {
        {ProgramVersion(), true}, // any build of that version, whatever its non-release number
        {newer, false},
        {"128.0.0", false}, // unsigned: a large version, not a negative one
        {"0.0.0", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        // A new recorder for each round, or the boxes of earlier refusals would be counted again.
        boxes.emplace();
        EXPECT_EQ(
            Load(With(Debugging(RequiredInfo()), "ControllerMinimumQuendalVersion", PlistString(c.version))),
            c.loads);
        EXPECT_EQ(boxes->Messages().size(), c.loads ? 0 : 1);
        if (!c.loads) {
            EXPECT_EQ(log.last(),
                      QStringLiteral("--!!!!-- ControllerMinimumQuendalVersion is greater than the "
                                     "current version of Quendal"));
        }
    }
    // The version is tested before the identity: the box comes even without one, with the
    // version exactly as written.
    boxes.emplace();
    // The debug switch is off here, unlike in the rounds above, so this also shows that the box
    // does not depend on it.
    EXPECT_FALSE(Load(With(With(RequiredInfo(), "ControllerUniqueID", std::nullopt),
                           "ControllerMinimumQuendalVersion", PlistString(newer))));
    EXPECT_EQ(boxes->Messages(), QStringList({QString::fromStdString(expectedBox)}));
}

// The readers do not convert between kinds: the text "12" is no integer, the integer 1 is not
// true, and true is not 1. A null pointer is taken as a missing value and gets the same neutral
// answer: an empty text, false or 0.
TEST(CFObjectReaders, GiveTheValueOfTheirKindAndNeutralAnswersOtherwise) {
    const PlistValue text = PlistString("12");
    const PlistValue number = PlistInteger(1);
    const PlistValue fraction = PlistReal(-2.9);
    const PlistValue yes = PlistBoolean(true);
    EXPECT_EQ(DJController::GetStringFromCFObject(&text), QStringLiteral("12"));
    // The cast gives the list one element type; a bare nullptr beside the two addresses could not
    // be deduced.
    for (const PlistValue* other : {static_cast<const PlistValue*>(nullptr), &number, &yes})
        EXPECT_TRUE(DJController::GetStringFromCFObject(other).isEmpty());
    EXPECT_TRUE(DJController::GetBooleanFromCFObject(&yes));
    for (const PlistValue* other : {static_cast<const PlistValue*>(nullptr), &number, &text})
        EXPECT_FALSE(DJController::GetBooleanFromCFObject(other));
    EXPECT_EQ(DJController::GetIntegerFromCFObject(&number), 1);
    // A real number is cut towards zero, so -2.9 gives -2 and not -3.
    EXPECT_EQ(DJController::GetIntegerFromCFObject(&fraction), -2);
    for (const PlistValue* other : {static_cast<const PlistValue*>(nullptr), &text, &yes})
        EXPECT_EQ(DJController::GetIntegerFromCFObject(other), 0);
}
