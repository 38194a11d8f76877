// The options a bundle declares in its Info.plist, their values for scripts and their
// round trip through the preferences file.
#include "BundleFixture.h"
#include "ControllerFixture.h"

#include "controllerprefs/DJControllerPreferenceCheckbox.h"
#include "controllerprefs/DJControllerPreferencePopupMenu.h"
#include "controllers/DJControllerSubsystem.h"
#include "core/PrefsTestFiles.h"
#include "prefs/ModPrefs.h"

#include <gtest/gtest.h>

#include <limits>

using namespace controllertest;
using namespace platform::script;
using namespace testsupport;

namespace {

// PrefType 0 is the checkbox kind. The default is taken as a PlistValue, not a bool, so that a
// test can also declare one of the wrong type: PlistInteger(1) is refused here even though it
// could pass for true.
PlistValue Checkbox(const std::string& prefName, PlistValue defaultValue) {
    return PlistDictionary({{"PrefType", PlistInteger(0)},
                            {"PrefName", PlistString(prefName)},
                            {"Name", PlistString("Show " + prefName)},
                            {"DefaultValue", std::move(defaultValue)}});
}

// PrefType 1 is the numeric menu. Taking plist values lets the tests put reals, strings and
// booleans where whole numbers are usual.
PlistValue Numeric(const std::string& prefName, PlistValue defaultValue, PlistValue minimum,
                   PlistValue maximum, PlistValue increment) {
    return PlistDictionary({{"PrefType", PlistInteger(1)},
                            {"PrefName", PlistString(prefName)},
                            {"Name", PlistString("Pick " + prefName)},
                            {"DefaultValue", std::move(defaultValue)},
                            {"MinValue", std::move(minimum)},
                            {"MaxValue", std::move(maximum)},
                            {"Increment", std::move(increment)}});
}

// Wraps whole numbers as PlistInteger for the ordinary cases. The 64-bit parameters take both ends
// of the 32-bit range without narrowing.
PlistValue Numeric(const std::string& prefName, int64_t defaultValue, int64_t minimum, int64_t maximum,
                   int64_t increment) {
    return Numeric(prefName, PlistInteger(defaultValue), PlistInteger(minimum), PlistInteger(maximum),
                   PlistInteger(increment));
}

// PrefType 2 is the menu of listed texts. The list is a plain PlistValue, so it can also be
// something other than an array, or an array with an item that is not a string.
PlistValue Text(const std::string& prefName, PlistValue list, PlistValue defaultValue) {
    return PlistDictionary({{"PrefType", PlistInteger(2)},
                            {"PrefName", PlistString(prefName)},
                            {"Name", PlistString("Choose " + prefName)},
                            {"StringsList", std::move(list)},
                            {"DefaultValue", std::move(defaultValue)}});
}

PlistValue Strings(std::initializer_list<const char*> texts) {
    PlistValue list = PlistArray({});
    for (const char* text : texts)
        list.elements.push_back(PlistString(text));
    return list;
}

// `element` with `key` replaced, or taken out when `value` is nothing.
PlistValue Changed(PlistValue element, const std::string& key, std::optional<PlistValue> value) {
    // With works on InfoEntries, so the element's entries are copied into that form first and
    // Dictionary builds a plist value again from the result. The element came in by value, so the
    // caller's own stays as it was and one good element can serve many cases.
    InfoEntries entries;
    for (const platform::bundle::PlistEntry& entry : element.entries)
        entries.emplace_back(entry.key, entry.value);
    return Dictionary(With(entries, key, std::move(value)));
}

// Each Load replaces both controller and log, so the checks that follow it see the latest load
// alone and a test can load many times. The subsystem stays the same for the whole test.
class PreferenceOptionsTest : public ::testing::Test {
protected:
    // Reads the options into a new debugging controller of `subsystem`'s registry.
    bool Load(std::optional<PlistValue> options, PlistFormat format = PlistFormat::Xml,
              const std::string& code = "XY12") {
        // Local to the call, so it lasts until the options have been read from the bundle and is
        // gone before the checks run.
        TempDir temp;
        const auto bundle =
            WriteAndOpen(temp, With(RequiredInfo(), "ControllerPrefsOptions", std::move(options)), format);
        controller = MakeController(subsystem.Registry(), code, true);
        // The capture begins after MakeController, so log holds what the loading itself prints and
        // the tests can compare it whole or count its lines.
        ConsoleCapture console;
        const bool loaded = controller->LoadControllerPreferenceOptionsFromBundleInfoPlist(bundle);
        log = Texts(console);
        return loaded;
    }
    // Gives null both when the controller has no option list at all and when the name is not in
    // it. The pointer is borrowed from the current controller, so fetch it again after another
    // Load.
    DJControllerPreference* Option(const std::string& prefName) const {
        if (controller->ControllerPreferenceValues)
            for (const auto& [name, option] : *controller->ControllerPreferenceValues)
                if (name == prefName)
                    return option.get();
        return nullptr;
    }
    // The "no popup" entry keeps a missing option, or one of another class, apart from a popup
    // whose menu is empty. Without it a case that expects an empty menu would also pass when the
    // option was never created.
    QStringList Menu(const std::string& prefName) const {
        auto* popup = dynamic_cast<DJControllerPreferencePopupMenu*>(Option(prefName));
        return popup != nullptr ? popup->MenuItemValues() : QStringList{QStringLiteral("no popup")};
    }

    // Declared before controller, so that on destruction the fixture lets go of the controller
    // first, while the subsystem it was made for still exists.
    DJControllerSubsystem subsystem;
    std::shared_ptr<DJController> controller;
    QStringList log;
};

} // namespace

// The same three options must read alike from the XML and the binary form, down to the order of
// the log lines.
TEST_F(PreferenceOptionsTest, ReadsEachKindOfOptionFromBothForms) {
    for (PlistFormat format : {PlistFormat::Xml, PlistFormat::Binary}) {
        SCOPED_TRACE(FormatName(format));
        ASSERT_TRUE(Load(PlistArray({Checkbox("Lights", PlistBoolean(true)), Numeric("Speed", 4, 1, 10, 3),
                                     Text("Mode", Strings({"Beat", "Loop"}), PlistString("Loop"))}),
                         format));
        // The cast checks the class chosen for the PrefType as well as the option's presence: null
        // means that either one is wrong.
        auto* lights = dynamic_cast<DJControllerPreferenceCheckbox*>(Option("Lights"));
        ASSERT_NE(lights, nullptr);
        EXPECT_TRUE(lights->DefaultValue);
        EXPECT_FALSE(lights->CurrentValue); // until the preferences are read
        EXPECT_EQ(lights->Name, QStringLiteral("Show Lights"));
        EXPECT_EQ(lights->Type, 0);
        auto* speed = dynamic_cast<DJControllerPreferencePopupMenu*>(Option("Speed"));
        ASSERT_NE(speed, nullptr);
        EXPECT_EQ(speed->Type, 1);
        EXPECT_EQ(speed->DefaultValue, QStringLiteral("4"));
        // A numeric option declares no separate labels, so the menu shows the values themselves.
        EXPECT_EQ(speed->MenuItemNames(), speed->MenuItemValues());
        auto* mode = dynamic_cast<DJControllerPreferencePopupMenu*>(Option("Mode"));
        ASSERT_NE(mode, nullptr);
        EXPECT_EQ(mode->Type, 2);
        EXPECT_EQ(mode->MenuItemValues(), QStringList({QStringLiteral("Beat"), QStringLiteral("Loop")}));
        EXPECT_EQ(mode->CurrentValue, QString());
        // Comparing addresses shows that the option refers to this very controller and not to a
        // copy of it.
        EXPECT_EQ(&mode->myDJController, controller.get());
        // The whole log is compared, so a missing, extra or reordered line fails the test.
        EXPECT_EQ(
            log,
            QStringList({
                QStringLiteral("--cccc-- Added a checkbox prefs option of Lights with name of Show Lights"),
                QStringLiteral("--cccc-- Added a popupmenu prefs option of Speed with name of Pick Speed"),
                QStringLiteral("--cccc-- Added a popupmenu prefs option of Mode with name of Choose Mode"),
            }));
    }
}

TEST_F(PreferenceOptionsTest, FillsNumericMenusStepByStepWithin32Bits) {
    // The ends of the range are used to show that the step past the last item does not wrap. From
    // kMax - 7 by 5 the menu holds 2147483640 and 2147483645; the next sum, 2147483650, no longer
    // fits 32 bits, and a wrapped negative number would count as still below the maximum and keep
    // the menu growing.
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    // A menu starts at the minimum and adds the increment until it passes the maximum: 1 to 10 by
    // 3 gives 1, 4, 7, 10, while 1 to 10 by 4 ends at 9 because 13 is too far. A negative
    // increment counts down, so there the maximum lies below the minimum. A range that starts
    // beyond its end gives an empty menu, and the load still succeeds.
    const struct {
        PlistValue element;
        QStringList menu;
    } cases[] = {
        {Numeric("N", 4, 1, 10, 3), {"1", "4", "7", "10"}},
        {Numeric("N", 4, 10, 1, -3), {"10", "7", "4", "1"}},
        {Numeric("N", 5, 1, 10, 4), {"1", "5", "9"}},
        {Numeric("N", 5, 5, 1, 1), {}},
        {Numeric("N", 99, 1, 3, 1), {"1", "2", "3"}}, // a default outside the menu is accepted
        {Numeric("N", 0, 5, 1, 0), {}},               // increment 0 that never starts
        {Numeric("N", 0, kMax - 7, kMax, 5), {"2147483640", "2147483645"}},
        {Numeric("N", 0, kMin + 7, kMin, -5), {"-2147483641", "-2147483646"}},
        // Fractions are cut toward zero and numbers beyond the Integer range held at its end.
        {Numeric("N", PlistReal(2.9), PlistReal(1.5), PlistReal(3.99), PlistReal(1.0)), {"1", "2", "3"}},
        {Numeric("N", PlistInteger(0), PlistReal(1e30), PlistReal(1e30), PlistInteger(1)), {"2147483647"}},
    };
    for (const auto& c : cases) {
        // The expected menu is printed on failure, since the cases all use the same option name.
        ASSERT_TRUE(Load(PlistArray({c.element}))) << c.menu.join(',').toStdString();
        EXPECT_EQ(Menu("N"), c.menu);
    }
    // A negative default shows the direction of the cut: -2.5 becomes -2, where rounding down
    // would give -3. It also lies outside the menu of 1 and 2, which does not stop the load.
    ASSERT_TRUE(
        Load(PlistArray({Numeric("N", PlistReal(-2.5), PlistInteger(1), PlistInteger(2), PlistInteger(1))})));
    EXPECT_EQ(dynamic_cast<DJControllerPreferencePopupMenu*>(Option("N"))->DefaultValue,
              QStringLiteral("-2"));
    // A PrefType of 1.5 is 1.
    ASSERT_TRUE(Load(PlistArray({Changed(Numeric("N", 1, 1, 2, 1), "PrefType", PlistReal(1.5))})));
    EXPECT_EQ(Menu("N"), QStringList({"1", "2"}));
}

// A bad element makes the load fail with a log line that tells the reason, and ends the reading of
// the list at that point.
TEST_F(PreferenceOptionsTest, RefusesABadElementWithItsLogLine) {
    const PlistValue good = Checkbox("Lights", PlistBoolean(true));
    // Most cases take a valid element and change one entry, so that the last log line can be tied
    // to that entry. A PrefType of -1 and an empty PrefName or Name share one message, as each
    // counts as not set. Line breaks are refused because the preferences file puts each key and
    // each value on a line of its own, which a break would split.
    const struct {
        // An increment of 0 is refused for 1 to 2, where the menu would never end, though 5 to 1
        // with 0 is accepted because it never starts. The item limit is tested one past its edge:
        // 1 to 1001 by 1 would make 1001 items. The full 32-bit range would make more than four
        // billion, so it has to be refused as well.
        PlistValue element;
        // Items of the StringsList are numbered from zero in these messages: the integer in third
        // place is item 2. A text default must match an item exactly, so "A" is not found among
        // "a" and "b", and an empty list refuses even an empty default.
        const char* lastLine;
    } cases[] = {
        {PlistString("Lights"), "--cccc-- thisPrefObject is not a Dictionary"},
        {Changed(good, "PrefType", std::nullopt),
         "--cccc-- Dictionary does not contain key kCFBundleControllerPrefsKey_PrefType is"},
        {Changed(good, "PrefType", PlistString("0")),
         "--cccc-- kCFBundleControllerPrefsKey_PrefType is of the wrong type"},
        {Changed(good, "PrefName", std::nullopt),
         "--cccc-- Dictionary does not contain key kCFBundleControllerPrefsKey_PrefName"},
        {Changed(good, "PrefName", PlistInteger(1)),
         "--cccc-- kCFBundleControllerPrefsKey_PrefName is of the wrong type"},
        {Changed(good, "Name", std::nullopt),
         "--cccc-- Dictionary does not contain key kCFBundleControllerPrefsKey_Name"},
        {Changed(good, "Name", PlistBoolean(true)),
         "--cccc-- kCFBundleControllerPrefsKey_Name is of the wrong type"},
        {Changed(good, "PrefType", PlistInteger(-1)), "--cccc-- One of Type, PrefName or Name is not set"},
        {Changed(good, "PrefName", PlistString("")), "--cccc-- One of Type, PrefName or Name is not set"},
        {Changed(good, "Name", PlistString("")), "--cccc-- One of Type, PrefName or Name is not set"},
        {Changed(good, "PrefName", PlistString("Two\nLines")),
         "--cccc-- kCFBundleControllerPrefsKey_PrefName holds a line break"},
        {Checkbox("Lights", PlistInteger(1)),
         "--cccc-- kCFBundleControllerPrefsKey_DefaultValue is of an unrecognised type"},
        {Changed(good, "DefaultValue", std::nullopt),
         "--cccc-- Dictionary does not contain key kCFBundleControllerPrefsKey_DefaultValue"},
        {Numeric("N", PlistString("1"), PlistInteger(1), PlistInteger(2), PlistInteger(1)),
         "--cccc-- kCFBundleControllerPrefsKey_DefaultValue is of an unrecognised type"},
        {Changed(Numeric("N", 1, 1, 2, 1), "MinValue", std::nullopt),
         "--cccc-- Dictionary does not contain key kCFBundleControllerPrefsKey_MinimumValue"},
        {Changed(Numeric("N", 1, 1, 2, 1), "MaxValue", PlistBoolean(true)),
         "--cccc-- kCFBundleControllerPrefsKey_MaximumValue is of an unrecognised type"},
        {Changed(Numeric("N", 1, 1, 2, 1), "Increment", std::nullopt),
         "--cccc-- Dictionary does not contain key kCFBundleControllerPrefsKey_Increment"},
        {Numeric("N", 1, 1, 2, 0), "--cccc-- kCFBundleControllerPrefsKey_Increment of 0 never reaches "
                                   "kCFBundleControllerPrefsKey_MaximumValue"},
        {Numeric("N", 1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), 1),
         "--cccc-- The menu would have more than 1000 items"},
        {Numeric("N", 1, 1, 1001, 1), "--cccc-- The menu would have more than 1000 items"},
        {Changed(Text("M", Strings({"a"}), PlistString("a")), "StringsList", std::nullopt),
         "--cccc-- Dictionary does not contain key kCFBundleControllerPrefsKey_StringsList"},
        {Text("M", PlistString("a"), PlistString("a")),
         "--cccc-- kCFBundleControllerPrefsKey_StringsList is of an unrecognised type"},
        {Text("M", PlistArray({PlistString("a"), PlistString("b"), PlistInteger(3)}), PlistString("a")),
         "--cccc-- kCFBundleControllerPrefsKey_StringsList item 2 is not a string"},
        {Text("M", Strings({"a", "b\r"}), PlistString("a")),
         "--cccc-- kCFBundleControllerPrefsKey_StringsList item 1 holds a line break"},
        {Text("M", Strings({"a"}), PlistBoolean(false)),
         "--cccc-- kCFBundleControllerPrefsKey_DefaultValue is of an unrecognised type"},
        {Text("M", Strings({"a", "b"}), PlistString("A")),
         "--cccc-- kCFBundleControllerPrefsKey_DefaultValue was not found in the StringsList"},
        {Text("M", Strings({}), PlistString("")),
         "--cccc-- kCFBundleControllerPrefsKey_DefaultValue was not found in the StringsList"},
    };
    for (const auto& c : cases) {
        // The cases share their option names, so the expected line is what identifies a failing
        // one.
        SCOPED_TRACE(c.lastLine);
        // The good option before the bad element stays; nothing after it is read.
        EXPECT_FALSE(Load(PlistArray({good, c.element, Numeric("After", 1, 1, 2, 1)})));
        // Has to stop the test here, because last() may not be called on an empty list.
        ASSERT_FALSE(log.isEmpty());
        // Only the last line is compared, since the good option before the bad element has already
        // logged its own.
        EXPECT_EQ(log.last(), QLatin1String(c.lastLine));
        EXPECT_NE(Option("Lights"), nullptr);
        EXPECT_EQ(Option("After"), nullptr);
    }
}

TEST_F(PreferenceOptionsTest, ReadsTheListAsAWhole) {
    // With the key left out of the Info.plist the load still succeeds: having no options is a
    // normal state and not an error.
    ASSERT_TRUE(Load(std::nullopt));
    EXPECT_EQ(log, QStringList({QStringLiteral("--cccc-- This controller has no prefs options")}));
    // Asking a controller without options gives Nil, so a script can ask without knowing whether
    // any were declared.
    EXPECT_EQ(controller->GetPreferenceOption("Lights").kind, TypeKind::Nil);

    // An empty array also succeeds and leaves the optional unset, not holding an empty list. Code
    // that walks the options must therefore test it first, as Option does.
    ASSERT_TRUE(Load(PlistArray({})));
    EXPECT_FALSE(controller->ControllerPreferenceValues.has_value());

    // The container's type is checked before its contents, so a dictionary fails even though the
    // element inside it is valid.
    EXPECT_FALSE(Load(PlistDictionary({{"0", Checkbox("Lights", PlistBoolean(true))}})));
    EXPECT_EQ(log.last(), QStringLiteral("--cccc-- prefsObject is not an array"));

    // An unknown kind is passed over silently.
    ASSERT_TRUE(Load(PlistArray({Checkbox("Lights", PlistBoolean(true)),
                                 Changed(Checkbox("Future", PlistBoolean(true)), "PrefType", PlistInteger(3)),
                                 Numeric("Speed", 1, 1, 2, 1)})));
    EXPECT_NE(Option("Lights"), nullptr);
    EXPECT_EQ(Option("Future"), nullptr);
    EXPECT_NE(Option("Speed"), nullptr);
    // One line each for Lights and Speed. A third would mean that the unknown kind was logged.
    EXPECT_EQ(log.size(), 2);

    // A later declaration of a name takes the earlier one's place; both are logged.
    ASSERT_TRUE(Load(PlistArray({Checkbox("Lights", PlistBoolean(true)), Numeric("Speed", 1, 1, 2, 1),
                                 Text("Lights", Strings({"a"}), PlistString("a"))})));
    // Three declarations leave two entries, as the second Lights replaces the first.
    ASSERT_EQ(controller->ControllerPreferenceValues->size(), 2U);
    // The replacement keeps the first position and is not moved to the end. The type of 2 below
    // shows that it is the later declaration, the text menu, that now stands there.
    EXPECT_EQ(controller->ControllerPreferenceValues->front().first, "Lights");
    EXPECT_EQ(Option("Lights")->Type, 2);
    EXPECT_EQ(log.size(), 3);
}

TEST_F(PreferenceOptionsTest, ScriptsReadTheValueInUseByName) {
    ASSERT_TRUE(Load(PlistArray({Checkbox("Lights", PlistBoolean(true)), Numeric("Speed", 5, 1, 9, 4),
                                 Text("Mode", Strings({"Beat", "Loop"}), PlistString("Loop"))})));
    // Before the preferences are read: False and empty texts, not the defaults.
    EXPECT_EQ(controller->GetPreferenceOption("Lights").kind, TypeKind::Boolean);
    EXPECT_FALSE(ToBoolean(controller->GetPreferenceOption("Lights")));
    EXPECT_EQ(ToText(controller->GetPreferenceOption("Mode")), "");
    // No stored values are set up in this test, so each option is expected to end at its declared
    // default: true, "5" and "Loop".
    for (const auto& [name, option] : *controller->ControllerPreferenceValues)
        option->LoadValueFromPrefsFile();

    // The script puts what it reads into properties, which the test can then fetch from the
    // controller. The last two calls ask for names that are not declared: an empty one, and
    // "lights" in the wrong case.
    AddScript(*controller, "Read", {},
              {"SetProperty(\"lights\", GetPreferenceOption(\"Lights\"))",
               "SetProperty(\"speed\", GetPreferenceOption(\"Speed\"))",
               "SetProperty(\"mode\", GetPreferenceOption(\"Mode\"))",
               "SetProperty(\"none\", GetPreferenceOption(\"\"))",
               "SetProperty(\"other\", GetPreferenceOption(\"lights\"))"});
    // The script has to succeed before its properties mean anything, so a failure ends the test
    // here.
    ASSERT_EQ(controller->CallInterfaceScript(std::string("Read"), {}), 0);
    EXPECT_EQ(controller->GetProperty("lights").kind, TypeKind::Boolean);
    EXPECT_TRUE(ToBoolean(controller->GetProperty("lights")));
    // A numeric option reaches scripts as text, "5" and not the number 5, because a popup holds
    // its value as a string whatever its kind.
    EXPECT_EQ(controller->GetProperty("speed").kind, TypeKind::String);
    EXPECT_EQ(ToText(controller->GetProperty("speed")), "5");
    EXPECT_EQ(ToText(controller->GetProperty("mode")), "Loop");
    EXPECT_EQ(controller->GetProperty("none").kind, TypeKind::Nil);
    EXPECT_EQ(controller->GetProperty("other").kind, TypeKind::Nil); // names compare byte for byte
}

TEST_F(PreferenceOptionsTest, OptionsRoundTripThroughThePreferencesFile) {
    // ModPrefs finds the controller options through this pointer to the fixture's subsystem. The
    // neighbours outlast the test but the subsystem does not, so they are cleared again at the
    // end.
    ModPrefs::SetNeighbours({nullptr, nullptr, nullptr, &subsystem, nullptr, {}});
    ASSERT_TRUE(Load(PlistArray({Checkbox("Lights", PlistBoolean(true)), Numeric("Speed", 5, 1, 9, 4),
                                 Text("Mode", Strings({"Beat", "Loop"}), PlistString("Loop"))}),
                     PlistFormat::Binary));
    // Puts the options into the subsystem's own collection, which is where ModPrefs has to find
    // them. It must come before the preferences are loaded, or there would be nothing to give the
    // stored values to.
    controller->AddToDictionaries();
    EXPECT_EQ(subsystem.Options().size(), 3U);

    prefstest::PrefsFolders folders;
    // Stored values, one of which the bundle no longer lists.
    folders.openWith("PrefsControllers_XY12_Lights\nfalse\nPrefsControllers_XY12_Speed\n7\n");
    // A stored key joins a fixed prefix, the controller's code and the option's name, as in
    // PrefsControllers_XY12_Lights, with the value on the next line.
    ModPrefs::LoadPrefsControllers();
    // The stored false wins over the declared default of true.
    EXPECT_FALSE(ToBoolean(controller->GetPreferenceOption("Lights")));
    EXPECT_EQ(ToText(controller->GetPreferenceOption("Speed")), "5"); // 7 is not listed: the default
    // Nothing is stored for Mode, so it takes its default as well.
    EXPECT_EQ(ToText(controller->GetPreferenceOption("Mode")), "Loop");

    // Set to something other than the default, so that the saved file shows the value in use and
    // not the declared one.
    dynamic_cast<DJControllerPreferencePopupMenu*>(Option("Mode"))->CurrentValue = QStringLiteral("Beat");
    ModPrefs::SavePrefsControllers();
    // The options are written in the order they were declared. Speed is saved as 5, so the stored
    // 7 that is not in the menu does not survive the round trip, and Mode appears although the
    // file had no entry for it.
    EXPECT_EQ(folders.written(), "PrefsControllers_XY12_Lights\nfalse\nPrefsControllers_XY12_Speed\n5\n"
                                 "PrefsControllers_XY12_Mode\nBeat\n");
    // Drops the pointer to subsystem before the fixture destroys it, so later tests cannot reach
    // it through ModPrefs.
    ModPrefs::SetNeighbours({});
}
