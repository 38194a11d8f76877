/*
 * The tests push controller options through one full cycle: the fixture opens a store on given
 * text, loads the options, and then saves them and hands back the file's new text. An entry takes
 * two lines, the key "PrefsControllers_<code>_<pref name>" and below it the value. Options have to
 * be created before StartWith, because loading and saving go over the options that the list holds
 * at that moment. Between the two steps a test reads or changes CurrentValue, the field that
 * loading fills and saving writes.
 */
#include "controllerprefs/ControllerOptionsFixture.h"

#include <QMetaType>

using namespace controlleroptions;

namespace {

TEST_F(ControllerOptionsTest, AFirstStartGivesEveryOptionItsDefault) {
    auto& on = options.Checkbox(xy12, "Lights", true);
    auto& off = options.Checkbox(xy12, "Scratch", false);
    auto& mode = options.Popup(xy12, "Mode", {"1", "2", "3"}, "2");
    // The default here is true, so a false value shows that construction does not apply the
    // default; loading does.
    EXPECT_FALSE(on.CurrentValue) << "off until loaded";
    EXPECT_EQ(mode.CurrentValue, "") << "empty until loaded";
    StartWith("");
    EXPECT_TRUE(on.CurrentValue);
    EXPECT_FALSE(off.CurrentValue);
    EXPECT_EQ(mode.CurrentValue, "2");
}

TEST_F(ControllerOptionsTest, ACheckboxIsOnOnlyForTrueInAnyLetterCase) {
    const struct {
        const char* stored;
        bool loaded;
        const char* saved;
    } cases[] = {
        {"true", true, "true"},  {"TRUE", true, "true"}, {"false", false, "false"},
        {"yes", false, "false"}, {"1", false, "false"},  {"", false, "false"},
    };
    // An entry that is present beats the default even when its text is empty or unknown: "yes"
    // loads as false although the default is true. Saving then writes the plain form, so "TRUE"
    // comes back as "true".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Destroys the option of the previous pass, which would otherwise be loaded and saved
        // under the same key as the new one.
        options.owned.clear();
        auto& option = options.Checkbox(xy12, "Lights", true);
        StartWith(std::string("PrefsControllers_XY12_Lights\n") + c.stored + "\n");
        EXPECT_EQ(option.CurrentValue, c.loaded);
        EXPECT_EQ(Quit(), std::string("PrefsControllers_XY12_Lights\n") + c.saved + "\n");
    }
}

TEST_F(ControllerOptionsTest, APopupAlwaysUsesAListedValue) {
    const struct {
        const char* what;
        std::string file;
        QStringList values;
        QString defaultValue;
        QString loaded;
    } cases[] = {
        {"listed", "PrefsControllers_XY12_Mode\n3\n", {"1", "2", "3"}, "2", "3"},
        {"no longer listed, listed default", "PrefsControllers_XY12_Mode\n9\n", {"1", "2", "3"}, "2", "2"},
        {"no longer listed, default off the range",
         "PrefsControllers_XY12_Mode\n9\n",
         {"1", "4", "7"},
         "99",
         "1"},
        {"empty, listed default", "PrefsControllers_XY12_Mode\n\n", {"1", "2", "3"}, "3", "3"},
        {"empty and listed", "PrefsControllers_XY12_Mode\n\n", {"a", "", "b"}, "a", ""},
        {"absent, default off the range", "", {"1", "4", "7"}, "99", "1"},
        {"no values keep the stored text", "PrefsControllers_XY12_Mode\n9\n", {}, "5", "9"},
        {"no values and nothing stored", "", {}, "5", "5"},
        {"case counts", "PrefsControllers_XY12_Mode\nFAST\n", {"fast", "slow"}, "slow", "slow"},
    };
    // The stored text wins if it is listed, then the default if it is listed, then the first
    // value. With 9 stored, values 1, 4, 7 and default 99, the result is 1. Without values there
    // is nothing to check against, so a stored 9 stays.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        options.owned.clear();
        auto& option = options.Popup(xy12, "Mode", c.values, c.defaultValue);
        StartWith(c.file);
        EXPECT_EQ(option.CurrentValue, c.loaded);
        EXPECT_EQ(option.GetCurrentValue(), QVariant(c.loaded));
        // The value that was settled on replaces the stored one in the file, and an absent entry
        // is created.
        EXPECT_EQ(Quit(), "PrefsControllers_XY12_Mode\n" + c.loaded.toStdString() + "\n");
    }
}

TEST_F(ControllerOptionsTest, OnePrefNameInTwoControllersKeepsTwoEntries) {
    auto& first = options.Popup(xy12, "Mode", {"a", "b"}, "a");
    auto& second = options.Popup(ab34, "Mode", {"a", "b"}, "a");
    StartWith("PrefsControllers_AB34_Mode\nb\n");
    EXPECT_EQ(first.CurrentValue, "a");
    EXPECT_EQ(second.CurrentValue, "b");
    EXPECT_EQ(first.PrefKey(), "PrefsControllers_XY12_Mode");
    // The entries are expected in key order, so AB34 comes first although the option of XY12 was
    // created first.
    EXPECT_EQ(Quit(), "PrefsControllers_AB34_Mode\nb\nPrefsControllers_XY12_Mode\na\n");
}

TEST_F(ControllerOptionsTest, QuitWritesEveryOptionChangedOrNotAndKeepsOtherControllersEntries) {
    auto& lights = options.Checkbox(xy12, "Lights", false);
    options.Popup(xy12, "Mode", {"1", "2"}, "1");
    options.Checkbox(xy12, "Scratch", true);
    // No option in the list has this key, so the entry must pass through loading and saving
    // untouched.
    StartWith("PrefsControllers_GONE_Mode\nx\n");
    lights.CurrentValue = true;
    EXPECT_EQ(Quit(), "PrefsControllers_GONE_Mode\nx\n"
                      "PrefsControllers_XY12_Lights\ntrue\n"
                      "PrefsControllers_XY12_Mode\n1\n"
                      "PrefsControllers_XY12_Scratch\ntrue\n");
}

TEST_F(ControllerOptionsTest, ScriptsGetABoolForACheckboxAndTextForEveryPopup) {
    auto& lights = options.Checkbox(xy12, "Lights", true);
    auto& numeric = options.Popup(xy12, "Speed", {"1", "5", "9"}, "5");
    StartWith("");
    // The type is checked apart from the value, since QVariant can call two different numeric
    // types equal.
    EXPECT_EQ(lights.GetCurrentValue().typeId(), QMetaType::Bool);
    EXPECT_EQ(lights.GetCurrentValue(), QVariant(true));
    EXPECT_EQ(numeric.GetCurrentValue().typeId(), QMetaType::QString);
    EXPECT_EQ(numeric.GetCurrentValue(), QVariant(QStringLiteral("5")));
}

TEST_F(ControllerOptionsTest, AnEntryWithALineBreakIsNotSavedAndTheFileStaysWhole) {
    options.Checkbox(xy12, "Bad\nName", true);
    auto& text = options.Popup(xy12, "Mode", {"one\ntwo", "three"}, "three");
    options.Checkbox(xy12, "Lights", false);
    StartWith("");
    // The value is a listed one, so only its line break can keep it out of the file, where it
    // would shift the pairs of key and value lines.
    text.CurrentValue = "one\ntwo";
    EXPECT_EQ(Quit(), "PrefsControllers_XY12_Lights\nfalse\n");
}

} // namespace
