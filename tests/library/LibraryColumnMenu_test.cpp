/*
 * Checks the column entries at the end of the library menu against a fixed table of texts, tags
 * and marks. Each test builds the columns, sets the visibility preferences and then builds the
 * menu, in that order, because the marks are expected to follow the preferences as they stand when
 * the menu is built. Columns, preferences and menu are shared by the whole process, so each test
 * sets up its own state first.
 */
#include "core/Menu.h"
#include "library/ModLibraryColumns.h"
#include "prefs/ModPrefs.h"

#include <QMenu>
#include <gtest/gtest.h>

namespace {

struct Entry {
    const char* text;
    int tag;
    bool checked;
};

// The column entries with the default visibility of each column.
const Entry kDefaultEntries[] = {
    {"Playlist Index", 1, true}, {"Protection Type", 2, true}, {"Album", 4, true},
    {"Artist", 5, true},         {"AutoGain", 6, false},       {"Beats Per Minute", 7, true},
    {"Comment", 8, false},       {"Composer", 9, false},       {"Genre", 10, true},
    {"Grouping", 11, false},     {"Kind", 12, false},          {"My Rating", 13, false},
    {"StartPoint", 14, false},   {"Time", 15, true},           {"Track Number", 16, false},
    {"Year", 17, false},
};

// Sets the visibility preferences of columns 1 to 17.
void SetColumnsShown(const std::function<bool(int)>& shown) {
    // Element 0 is a filler, so that a column's index is also its place in the list.
    ModPrefs::PrefsLibraryColumnShow = {false};
    for (int index = 1; index <= ModLibraryColumns::LastColumnIndex(); ++index)
        ModPrefs::PrefsLibraryColumnShow.append(shown(index));
}

// Reads the built columns, so SetUpLibraryColumns must have run before.
bool ShownByDefault(int index) {
    return ModLibraryColumns::LibraryColumns().at(static_cast<size_t>(index))->ShowByDefault;
}

void ExpectColumnEntries(const std::function<bool(int)>& checked) {
    Menu* menu = Menu::Instance();
    const QString name = QStringLiteral("SongLibraryMenuItem");
    MenuItem* separator = menu->Item(name, 0);
    ASSERT_NE(separator, nullptr);
    const QList<QAction*> library = menu->TitleMenu(QStringLiteral("LibraryMenuItem"))->actions();
    const qsizetype first = library.indexOf(separator) + 1;
    // Seventeen columns give sixteen entries: column 3, Name, cannot be hidden and has none.
    // Entries left over from an earlier build would raise this count.
    ASSERT_EQ(library.size() - first, 16) << "the menu ends with the separator and the 16 entries";
    for (int i = 0; i < 16; ++i) {
        const Entry& e = kDefaultEntries[i];
        auto* item = qobject_cast<MenuItem*>(library[first + i]);
        ASSERT_NE(item, nullptr);
        SCOPED_TRACE(e.text);
        EXPECT_EQ(item, menu->Item(name, i + 1));
        EXPECT_EQ(item->text(), QString::fromUtf8(e.text));
        EXPECT_FALSE(item->isSeparator());
        EXPECT_EQ(item->Tag(), e.tag);
        EXPECT_EQ(item->Checked(), checked(e.tag));
        EXPECT_TRUE(item->isChecked() == checked(e.tag));
        EXPECT_TRUE(item->shortcut().isEmpty());
        EXPECT_TRUE(item->AutoEnable());
    }
    EXPECT_EQ(menu->Item(name, 17), nullptr);
}

TEST(LibraryColumnMenu, HoldsOneCheckableEntryPerHideableColumnWithTheDefaultMarks) {
    ModLibraryColumns::SetUpLibraryColumns();
    SetColumnsShown(ShownByDefault);
    ModLibraryColumns::SetUpLibraryMenu();
    ExpectColumnEntries([](int tag) {
        // The expected marks come from the table and not from ShowByDefault, so a wrong default in
        // the columns shows up here.
        for (const Entry& e : kDefaultEntries) {
            if (e.tag == tag)
                return e.checked;
        }
        return false;
    });
}

TEST(LibraryColumnMenu, BuildingTwiceLeavesOneSetWithTheMarksOfThatTime) {
    ModLibraryColumns::SetUpLibraryColumns();
    SetColumnsShown(ShownByDefault);
    ModLibraryColumns::SetUpLibraryMenu();
    ModLibraryColumns::SetUpLibraryColumns();
    // Differs from the defaults both ways: Comment (8) becomes checked and Album (4) stays so,
    // while Artist (5) loses its mark.
    const auto onlyEvenColumns = [](int index) { return index % 2 == 0; };
    SetColumnsShown(onlyEvenColumns);
    ModLibraryColumns::SetUpLibraryMenu();
    ExpectColumnEntries(onlyEvenColumns);
}

} // namespace
