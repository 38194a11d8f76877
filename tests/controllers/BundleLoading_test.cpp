// Start-up's search for controller bundles on fixture folders: where a bundle is found decides
// which of two with one identity is registered; what the loader makes of each bundle.
#include "LoaderFixture.h"

#include "ControllerFixture.h"

#include "controllers/DJController.h"
#include "controllers/DJControllerBundleLoader.h"
#include "controllers/DJControllerJogWheelTimer.h"
#include "controllers/DJControllerKeyboard.h"
#include "controllers/DJControllerMouse.h"
#include "controllers/DJControllerRegistry.h"
#include "controllers/DJControllerSubsystem.h"

#include <QImage>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace controllertest;
using namespace testsupport;

namespace {

// Load's log is searched for this as a whole entry, not as a part of one, so both literals joined
// must match the loader's line to the letter, including the single space between "has" and
// "already".
constexpr char kDuplicateLine[] =
    "--!!!!-- A controller with the same UniqueID and a higher location priority has "
    "already been added to the list of available controllers";

// Where a bundle lies gives its priority: the cases below expect 1 for Resources, 2 for Beside and
// 3 for User, while a bundle nested in another one gets 4.
enum class Place { Resources, User, Beside };

struct Placed {
    Place place;
    // May hold folders of its own, as in "x/y/z/Deep.plugin"; how deep a bundle lies does not
    // change its priority.
    const char* path; // below the place's folder
    const char* name;
    const char* identity;
};

// One row of the table: the bundles to write, the controllers left after a single load, and how
// many bundles were turned away as duplicates.
struct PriorityCase {
    // Becomes the test's name through the lambda at the end of the table, so it must be unique
    // there and hold nothing but letters, digits and underscores, as GoogleTest demands.
    const char* what;
    std::vector<Placed> bundles;
    QStringList registered; // name@priority, in the registry's order
    // Counts bundles refused because an equal or higher priority was there first. A bundle that
    // replaces one of lower priority writes no such line, so this number also reveals the order of
    // loading.
    int duplicateLines;
};

class PrioritiesAndDuplicates : public testing::TestWithParam<PriorityCase> {};

// Writes the row's bundles into fresh folders, loads them once and compares what is left.
// AllControllers and Controllers must agree, so a replaced controller may not linger in either of
// them.
TEST_P(PrioritiesAndDuplicates, TheHighestPriorityThenTheFirstFoundIsRegistered) {
    const PriorityCase& c = GetParam();
    LoaderFolders folders;
    // The bundles are written in the row's order, which must not matter:
    // FirstInNameOrderWinsInOneFolder writes B.plugin before A.plugin and still expects A's
    // controller.
    for (const Placed& bundle : c.bundles) {
        const std::filesystem::path base = bundle.place == Place::Resources ? folders.Controllers()
                                           : bundle.place == Place::User    ? folders.UserPlugIns()
                                                                            : folders.BesidePlugIns();
        WriteControllerBundle(base / bundle.path, {.identity = bundle.identity, .name = bundle.name});
    }
    DJControllerRegistry registry;
    const QStringList log = folders.Load(registry);
    EXPECT_EQ(Names(registry.AllControllers), c.registered);
    EXPECT_EQ(Names(registry.Controllers), c.registered);
    EXPECT_EQ(log.count(QLatin1String(kDuplicateLine)), c.duplicateLines) << log.join(u'\n').toStdString();
}

// In BesideLoadedLastLosesToUser the built-in bundle registers with 1, the user's replaces it with
// 3 and no line, then the one beside arrives with 2 and is refused, which makes one line. Were
// Beside loaded before User, it would be replaced silently and the count would be 0. The rows with
// two controllers left show that the registry keeps the order of loading, not that of priority:
// Pad@1 stands before Deep@3.
INSTANTIATE_TEST_SUITE_P(
    Table, PrioritiesAndDuplicates,
    testing::Values(PriorityCase{"UserBeatsBuiltIn",
                                 {{Place::Resources, "A.plugin", "Built-in", "KEYS"},
                                  {Place::User, "B.plugin", "User", "KEYS"}},
                                 {"User@3"},
                                 0},
                    PriorityCase{"BesideLoadedLastLosesToUser",
                                 {{Place::Resources, "A.plugin", "Built-in", "KEYS"},
                                  {Place::User, "B.plugin", "User", "KEYS"},
                                  {Place::Beside, "C.plugin", "Beside", "KEYS"}},
                                 {"User@3"},
                                 1},
                    PriorityCase{"BesideBeatsBuiltIn",
                                 {{Place::Resources, "A.plugin", "Built-in", "KEYS"},
                                  {Place::Beside, "C.plugin", "Beside", "KEYS"}},
                                 {"Beside@2"},
                                 0},
                    PriorityCase{"FirstInNameOrderWinsInOneFolder",
                                 {{Place::User, "B.plugin", "Second", "KEYS"},
                                  {Place::User, "A.plugin", "First", "KEYS"}},
                                 {"First@3"},
                                 1},
                    PriorityCase{"ThreeFoldersDeepKeepsItsFoldersPriority",
                                 {{Place::User, "x/y/z/Deep.plugin", "Deep", "DEEP"},
                                  {Place::Resources, "More/Pad.plugin", "Pad", "PADS"}},
                                 {"Pad@1", "Deep@3"},
                                 0},
                    PriorityCase{"SubversionFoldersAreSkippedOthersSearched",
                                 {{Place::User, ".svn/Hidden.plugin", "In svn", "SVN1"},
                                  {Place::User, "a/.svn/Hidden.plugin", "Deeper in svn", "SVN2"},
                                  {Place::User, ".hidden/Found.plugin", "Hidden folder", "HIDE"}},
                                 {"Hidden folder@3"},
                                 0}),
    [](const testing::TestParamInfo<PriorityCase>& row) { return std::string(row.param.what); });

// The subclass code folder is a precondition of the whole search: without it even well-formed
// bundles stay unloaded and AllControllers is never created, rather than being created empty.
TEST(BundleDiscovery, WithoutSubclassCodeNothingIsLoadedFromAnyFolder) {
    LoaderFolders folders;
    std::filesystem::remove_all(folders.SubclassCode());
    WriteControllerBundle(folders.Controllers() / "A.plugin", {.identity = "AAAA"});
    WriteControllerBundle(folders.UserPlugIns() / "B.plugin", {.identity = "BBBB"});
    DJControllerRegistry registry;
    folders.Load(registry);
    EXPECT_FALSE(registry.AllControllers);
    EXPECT_FALSE(registry.SubclassCodeFolderItem);
    // The same folders again through the subsystem, which has a registry of its own: loading must
    // get through without controllers, and initialising then reports false.
    DJControllerSubsystem subsystem(folders.Folders());
    subsystem.LoadAllDJControllers();
    EXPECT_FALSE(subsystem.InitialiseAllDJControllers());
}

TEST(BundleDiscovery, MakesTheUsersPlugInsFolderAndTheJogTimersOfEachDeck) {
    LoaderFolders folders;
    // Makes sure that the fixture has not created the folder itself, as the check after the load
    // would otherwise prove nothing.
    ASSERT_FALSE(std::filesystem::exists(folders.UserPlugIns()));
    DJControllerRegistry registry;
    folders.Load(registry);
    EXPECT_TRUE(std::filesystem::is_directory(folders.UserPlugIns()));
    EXPECT_EQ(registry.SubclassCodeFolderItem, folders.SubclassCode());
    // Decks count from 1 and index the arrays directly, so slot 0 stays empty in both.
    EXPECT_FALSE(registry.DJControllerJogWheelTrackSearchTimers[0]);
    EXPECT_FALSE(registry.DJControllerJogWheelPitchBendTimers[0]);
    for (int deck = 1; deck <= 4; ++deck) {
        // The casts give both pointers one type, which the braced list needs to be deduced; the
        // two arrays hold different timer classes.
        for (DJControllerJogWheelTimer* timer :
             {static_cast<DJControllerJogWheelTimer*>(
                  registry.DJControllerJogWheelTrackSearchTimers[size_t(deck)].get()),
              static_cast<DJControllerJogWheelTimer*>(
                  registry.DJControllerJogWheelPitchBendTimers[size_t(deck)].get())}) {
            ASSERT_TRUE(timer);
            EXPECT_EQ(timer->ChannelIndex, deck);
            // Loading makes the timers but must not start them.
            EXPECT_EQ(timer->Mode(), Timer::ModeOff);
        }
    }
}

// The outer bundle has priority 1 and its nested ones 4, so Inner would win in either order. The
// duplicate line is what proves that Inner came first: had Outer been registered before it, Inner
// would have replaced it without that line.
TEST(BundleDiscovery, ANestedBundleIsRegisteredFirstAndWinsOverItsParent) {
    LoaderFolders folders;
    const auto outer = folders.Controllers() / "Outer.plugin";
    WriteControllerBundle(outer, {.identity = "SAME", .name = "Outer"});
    WriteControllerBundle(outer / "Contents/PlugIns/Inner.plugin", {.identity = "SAME", .name = "Inner"});
    WriteControllerBundle(outer / "Contents/PlugIns/Other.plugin", {.identity = "OTHR", .name = "Other"});
    DJControllerRegistry registry;
    const QStringList log = folders.Load(registry);
    EXPECT_EQ(Names(registry.AllControllers), (QStringList{"Inner@4", "Other@4"}));
    EXPECT_TRUE(log.contains(QLatin1String(kDuplicateLine)));
}

// Nested bundles do not depend on the fate of the one around them: Outer is refused for its
// missing folder, yet Inner is registered and keeps the priority 4 of a nested bundle.
TEST(BundleDiscovery, WithoutResourcesTheBundleIsRefusedButItsNestedBundlesStay) {
    LoaderFolders folders;
    const auto outer = folders.Controllers() / "Outer.plugin";
    WriteControllerBundle(outer, {.identity = "OUTR", .name = "Outer"});
    // Takes away the Resources folder alone, so the rest of Outer's Contents, where Inner goes
    // next, is as in a whole bundle.
    std::filesystem::remove_all(outer / "Contents/Resources");
    WriteControllerBundle(outer / "Contents/PlugIns/Inner.plugin", {.identity = "INNR", .name = "Inner"});
    DJControllerRegistry registry;
    const QStringList log = folders.Load(registry);
    EXPECT_EQ(Names(registry.AllControllers), QStringList{"Inner@4"});
    EXPECT_TRUE(log.contains(QStringLiteral("--!!!!-- Unable to find the controller's Resources directory")));
}

// The name alone ends the search at a folder: Box.plugin is treated as a bundle and fails as one,
// and Inside.plugin is not found since it does not lie in Contents/PlugIns.
TEST(BundleDiscovery, WhatIsNamedLikeABundleIsHandedToTheLoaderAndNeverSearchedInto) {
    LoaderFolders folders;
    // A plain file, and a folder that is no bundle holding one that is.
    WriteFile(folders.UserPlugIns() / "File.plugin", "not a bundle");
    WriteControllerBundle(folders.UserPlugIns() / "Box.plugin/Inside.plugin", {.identity = "INSD"});
    // Comes after Box and File in name order, so it also shows that a failed bundle does not stop
    // the walk.
    WriteControllerBundle(folders.UserPlugIns() / "Real.plugin", {.identity = "REAL", .name = "Real"});
    DJControllerRegistry registry;
    folders.Load(registry);
    EXPECT_EQ(Names(registry.AllControllers), QStringList{"Real@3"});
}

// Pad.plugin can be reached again as loop/Pad.plugin, loop/loop/Pad.plugin and so on. A second
// find would merely be refused as a duplicate, so the point of the test is that Load returns at
// all.
TEST(BundleDiscovery, LinksBackToAParentEndTheWalkInsteadOfLooping) {
    LoaderFolders folders;
    const auto bundle = folders.UserPlugIns() / "Pad.plugin";
    WriteControllerBundle(bundle, {.identity = "PADS", .name = "Pad"});
    std::filesystem::create_directory_symlink(folders.UserPlugIns(), folders.UserPlugIns() / "loop");
    // A bundle whose PlugIns folder leads back to the bundle itself.
    std::filesystem::create_directory_symlink(bundle, bundle / "Contents/PlugIns");
    DJControllerRegistry registry;
    folders.Load(registry);
    EXPECT_EQ(Names(registry.AllControllers), QStringList{"Pad@3"});
}

// One bundle lies two folders short of the limit and one two folders past it. The margin leaves
// the exact edge open, so a small change in how levels are counted does not break the test.
TEST(BundleDiscovery, AWalkEndsAtItsDepthLimit) {
    LoaderFolders folders;
    std::string shallow, deep;
    for (int level = 0; level < DJControllerBundleLoader::kMaxDepth - 2; ++level)
        shallow += "d/";
    // Other folder names than for the shallow path, so the two bundles share no branch and neither
    // can affect how the other is found.
    for (int level = 0; level < DJControllerBundleLoader::kMaxDepth + 2; ++level)
        deep += "e/";
    WriteControllerBundle(folders.UserPlugIns() / (shallow + "Shallow.plugin"),
                          {.identity = "SHAL", .name = "Shallow"});
    WriteControllerBundle(folders.UserPlugIns() / (deep + "Deep.plugin"),
                          {.identity = "DEEP", .name = "Deep"});
    DJControllerRegistry registry;
    folders.Load(registry);
    EXPECT_EQ(Names(registry.AllControllers), QStringList{"Shallow@3"});
}

struct IdentityCase {
    const char* identity;
    bool registered;
    // Null where the bundle is accepted and no refusal is to be looked for.
    const char* line;
};

// Length is counted in bytes: "ABC\xc3\xa9" is four characters to a reader but five bytes in
// UTF-8, and is refused with the same line as "ABCDE". "AB\nC" has the right length and fails on
// the later test for control characters.
TEST(BundleLoading, OnlyAnIdentityOfFourPrintableBytesIsRegistered) {
    const IdentityCase cases[] = {
        {"ABCD", true, nullptr},
        {"ABC", false, "--!!!!-- ControllerUniqueID is not 4 characters long"},
        {"ABCDE", false, "--!!!!-- ControllerUniqueID is not 4 characters long"},
        {"ABC\xc3\xa9", false, "--!!!!-- ControllerUniqueID is not 4 characters long"},
        {"AB\nC", false, "--!!!!-- ControllerUniqueID holds a control character"},
    };
    for (const IdentityCase& c : cases) {
        SCOPED_TRACE(c.identity);
        // New folders and a new registry for each identity, so that no earlier case can leave a
        // controller behind.
        LoaderFolders folders;
        WriteControllerBundle(folders.UserPlugIns() / "Pad.plugin", {.identity = c.identity});
        DJControllerRegistry registry;
        const QStringList log = folders.Load(registry);
        EXPECT_EQ(registry.AllControllers.has_value(), c.registered);
        if (c.line) {
            EXPECT_TRUE(log.contains(QLatin1String(c.line))) << log.join(u'\n').toStdString();
        }
    }
}

// Four bundles take four ways through the loader: A is accepted, B is a duplicate of it, C's
// identity is too long and D names a class that gets no controller. All have the switch off, so
// the log must be entirely empty, not just free of errors.
TEST(BundleLoading, RefusedBundlesAndLoadedOnesWriteNothingWithoutTheDebugSwitch) {
    LoaderFolders folders;
    WriteControllerBundle(folders.UserPlugIns() / "A.plugin", {.identity = "SAME", .debugMessages = false});
    WriteControllerBundle(folders.UserPlugIns() / "B.plugin", {.identity = "SAME", .debugMessages = false});
    WriteControllerBundle(folders.UserPlugIns() / "C.plugin",
                          {.identity = "TOOLONG", .debugMessages = false});
    WriteControllerBundle(folders.UserPlugIns() / "D.plugin",
                          {.className = "DJControllerTurntable", .identity = "TURN", .debugMessages = false});
    DJControllerRegistry registry;
    EXPECT_EQ(folders.Load(registry), QStringList());
    // A and B share the fixture's default name, so this shows that one of them was kept but not
    // which.
    EXPECT_EQ(Names(registry.AllControllers), QStringList{"Test@3"});
}

// The code is nested like brackets: the base's part opens first and closes last, with the class's
// part inside it and the bundle's own code innermost, at the end of the leading half.
TEST(BundleLoading, ComposesGenericCodeFromTheBaseTheClassAndTheBundle) {
    struct Case {
        const char* className;
        const char* before;
        const char* after;
    };
    // Each part is followed by a CR even when it is empty. A plain DJController has no class part,
    // which leaves "\r\r" after the base's code and a lone "\r" at the start of the trailing half;
    // for the keyboard both gaps are filled.
    const Case cases[] = {
        {"DJController", "' base before\r\r' own\r", "\r' base after\r"},
        {"DJControllerKeyboard", "' base before\r' keyboard before\r' own\r",
         "' keyboard after\r' base after\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        LoaderFolders folders;
        WriteFile(folders.SubclassCode() / "DJController/GenericCode_Before.ctlscript", "' base before");
        WriteFile(folders.SubclassCode() / "DJController/GenericCode_After.ctlscript", "' base after");
        // The keyboard's files are present in both rounds, so the first one also shows that a
        // plain DJController does not pick them up.
        WriteFile(folders.SubclassCode() / "DJControllerKeyboard/GenericCode_Before.ctlscript",
                  "' keyboard before");
        WriteFile(folders.SubclassCode() / "DJControllerKeyboard/GenericCode_After.ctlscript",
                  "' keyboard after");
        WriteControllerBundle(folders.UserPlugIns() / "Pad.plugin",
                              {.className = c.className, .scripts = {{"GenericCode", "' own"}}});
        DJControllerRegistry registry;
        folders.Load(registry);
        ASSERT_TRUE(registry.AllControllers);
        const DJController& controller = registry.AllControllers->ValueAt(0);
        EXPECT_EQ(controller.GenericCodeBefore, c.before);
        EXPECT_EQ(controller.GenericCodeAfter, c.after);
    }
}

// Full carries three good scripts, one that fails to compile and one under an unknown name. The
// last two are dropped one by one: neither costs the bundle its registration or its other scripts.
TEST(BundleLoading, CompilesTheCataloguesScriptsItCarriesAndSkipsTheRest) {
    LoaderFolders folders;
    WriteControllerBundle(folders.UserPlugIns() / "Empty.plugin", {.identity = "EMPT", .name = "Empty"});
    WriteControllerBundle(folders.UserPlugIns() / "Full.plugin",
                          {.identity = "FULL",
                           .name = "Full",
                           .scripts = {{"Initialise", "Initialised = True"},
                                       {"ReceiveEvent", "DebugLog(CStr(inParam1))"},
                                       {"SetAllLights", "DebugLog(CStr(inState))"},
                                       {"ShutDown", "this does not compile"},
                                       {"NotInTheCatalogue", "DebugLog(\"never\")"}}});
    DJControllerRegistry registry;
    folders.Load(registry);
    // Fixes the order that the two ValueAt calls below rely on, hence an ASSERT: with a controller
    // missing, going on would read the wrong one or none.
    ASSERT_EQ(Names(registry.AllControllers), (QStringList{"Empty@3", "Full@3"}));
    const DJController& empty = registry.AllControllers->ValueAt(0);
    // Either no map or an empty one will do; code that reads InterfaceScripts has to allow for
    // both.
    EXPECT_TRUE(!empty.InterfaceScripts || empty.InterfaceScripts->empty());
    EXPECT_FALSE(empty.InitialiseScript || empty.ShutDownScript || empty.ReceiveEventScript ||
                 empty.ButtonIsDownGetterScript || empty.ButtonIsDownSetterScript);
    const DJController& full = registry.AllControllers->ValueAt(1);
    ASSERT_TRUE(full.InterfaceScripts);
    QStringList names;
    for (const auto& [name, script] : *full.InterfaceScripts)
        names << QString::fromStdString(name);
    EXPECT_EQ(names, (QStringList{"Initialise", "ReceiveEvent", "SetAllLights"}));
    // The slots are filled beside the map. A script that fails to compile leaves its slot empty as
    // well, so a set slot means a compiled script.
    EXPECT_TRUE(full.InitialiseScript && full.ReceiveEventScript);
    EXPECT_FALSE(full.ShutDownScript);
}

// A keyboard or mouse controller is listed twice, in AllControllers and in the registry of its
// class, while a plain DJController appears in the common one alone.
TEST(BundleLoading, EachClassLandsInItsOwnRegistryToo) {
    LoaderFolders folders;
    WriteControllerBundle(folders.Controllers() / "Keys.plugin",
                          {.className = "DJControllerKeyboard", .identity = "KEYS", .name = "Keys"});
    WriteControllerBundle(folders.Controllers() / "Mouse.plugin",
                          {.className = "DJControllerMouse", .identity = "MICE", .name = "Mouse"});
    WriteControllerBundle(folders.Controllers() / "Plain.plugin", {.identity = "PLAN", .name = "Plain"});
    DJControllerSubsystem subsystem(folders.Folders());
    // Must exist before the load, since it collects the lines written while it is alive.
    ConsoleCapture console;
    subsystem.LoadAllDJControllers();
    const DJControllerRegistry& registry = subsystem.Registry();
    EXPECT_EQ(Names(registry.AllControllers), (QStringList{"Keys@1", "Mouse@1", "Plain@1"}));
    EXPECT_EQ(Names(registry.KeyboardControllers), QStringList{"Keys@1"});
    EXPECT_EQ(Names(registry.MouseControllers), QStringList{"Mouse@1"});
    // Checks the class of the stored object itself; being listed among the keyboards would not
    // prove it. Key 0 is Keys, as the order compared above shows.
    EXPECT_TRUE(dynamic_cast<DJControllerKeyboard*>(
        registry.AllControllers->Find(registry.AllControllers->KeyAt(0))));
    ASSERT_EQ(subsystem.MouseControllers().size(), 1u);
    EXPECT_TRUE(
        Texts(console).contains(QStringLiteral("--kkkk-- Added a DJControllerKeyboard to the dictionary")));
    EXPECT_TRUE(
        Texts(console).contains(QStringLiteral("--oooo-- Added a DJControllerMouse to the dictionary")));
}

// Mouse registers first with priority 1, then Keys takes over the identity with 3. The replaced
// controller has to go from the registry of its old class too, or MouseControllers would still
// offer one that AllControllers no longer knows.
TEST(BundleLoading, AControllerReplacedByOneOfAnotherClassLeavesItsClassRegistry) {
    LoaderFolders folders;
    WriteControllerBundle(folders.Controllers() / "Mouse.plugin",
                          {.className = "DJControllerMouse", .identity = "SAME", .name = "Mouse"});
    WriteControllerBundle(folders.UserPlugIns() / "Keys.plugin",
                          {.className = "DJControllerKeyboard", .identity = "SAME", .name = "Keys"});
    DJControllerRegistry registry;
    folders.Load(registry);
    EXPECT_EQ(Names(registry.AllControllers), QStringList{"Keys@3"});
    EXPECT_EQ(Names(registry.Controllers), QStringList{"Keys@3"});
    EXPECT_EQ(Names(registry.KeyboardControllers), QStringList{"Keys@3"});
    EXPECT_EQ(Names(registry.MouseControllers), QStringList());
}

// A picture of one colour, and a mask white on its left half and black on its right.
void WriteThumbnailFiles(const std::filesystem::path& resources, bool picture, bool mask) {
    if (picture) {
        // RGB32 has no alpha channel, so any transparency found in the thumbnail later was put
        // there by the loader.
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(QColor(200, 40, 40));
        // An ASSERT in a helper returns from the helper only; the test is marked as failed but its
        // loop runs on.
        ASSERT_TRUE(image.save(QString::fromStdString((resources / "64x64.tif").string()), "TIFF"));
    }
    if (mask) {
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(Qt::white);
        // Blackens columns 32 to 63, which leaves columns 0 to 31 white.
        for (int y = 0; y < 64; ++y)
            for (int x = 32; x < 64; ++x)
                image.setPixel(x, y, qRgb(0, 0, 0));
        ASSERT_TRUE(image.save(QString::fromStdString((resources / "64x64_mask.tif").string()), "TIFF"));
    }
}

// The mask works inverted: white becomes alpha 0 and black alpha 255. Without a mask the picture
// is opaque throughout, and without a readable picture there is no thumbnail, whether or not a
// mask exists.
TEST(BundleLoading, TheThumbnailTakesItsMaskAsAlpha) {
    struct Case {
        bool picture, mask, unreadablePicture;
        bool thumbnail;
        // Expected at x = 10 and x = 50, one point in each half of the mask; not looked at in the
        // rows that expect no thumbnail.
        int leftAlpha, rightAlpha;
        const char* line;
    };
    const Case cases[] = {
        {true, true, false, true, 0, 255, "--cccc-- Tried to open a thumbnail image mask"},
        {true, false, false, true, 255, 255, "--cccc-- No thumbnail image mask found"},
        {false, true, false, false, 0, 0, "--cccc-- No thumbnail image found"},
        {false, false, true, false, 0, 0, "--cccc-- Couldn't open thumbnail image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        LoaderFolders folders;
        const auto resources = WriteControllerBundle(folders.UserPlugIns() / "Pad.plugin", {});
        WriteThumbnailFiles(resources, c.picture, c.mask);
        // Follows the helper, which wrote no picture in this row, so the broken file is the one
        // the loader meets.
        if (c.unreadablePicture)
            WriteFile(resources / "64x64.tif", "not a picture");
        DJControllerRegistry registry;
        const QStringList log = folders.Load(registry);
        // A missing or broken thumbnail is no reason to refuse the controller, so it must be
        // registered in all four rows.
        ASSERT_TRUE(registry.AllControllers);
        const QImage& thumbnail = registry.AllControllers->ValueAt(0).ThumbnailPic;
        EXPECT_TRUE(log.contains(QLatin1String(c.line))) << log.join(u'\n').toStdString();
        EXPECT_EQ(!thumbnail.isNull(), c.thumbnail);
        if (c.thumbnail) {
            EXPECT_EQ(thumbnail.size(), QSize(64, 64));
            EXPECT_EQ(qAlpha(thumbnail.pixel(10, 10)), c.leftAlpha);
            EXPECT_EQ(qAlpha(thumbnail.pixel(50, 10)), c.rightAlpha);
            // The colour is read in the right half because that is opaque with and without the
            // mask; where alpha is 0, a premultiplied format would have lost it.
            EXPECT_EQ(qRed(thumbnail.pixel(50, 10)), 200);
        }
    }
}

} // namespace
