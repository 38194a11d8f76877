#include "core/App.h"
#include "core/Menu.h"
#include "core/MenuItemEnabler.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr int kNone = MenuItem::kNoIndex;

struct ItemSpec {
    const char* name;
    int index;
    const char* text; // "-" for a separator
    const char* shortcut;
    bool autoEnable;
};

QStringList TextsOf(const QMenu* menu) {
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

void ExpectItems(const QMenu* menu, const std::vector<ItemSpec>& expected) {
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(expected.size()))
        << TextsOf(menu).join(u'|').toStdString();
    for (size_t i = 0; i < expected.size(); ++i) {
        const ItemSpec& e = expected[i];
        auto* item = qobject_cast<MenuItem*>(actions[static_cast<qsizetype>(i)]);
        ASSERT_NE(item, nullptr) << e.name;
        SCOPED_TRACE(e.name);
        EXPECT_EQ(item->Name(), QString::fromLatin1(e.name));
        EXPECT_EQ(item->Index(), e.index);
        if (QByteArray(e.text) == "-")
            EXPECT_TRUE(item->isSeparator());
        else
            EXPECT_EQ(item->text(), QString::fromUtf8(e.text));
        EXPECT_EQ(item->shortcut(), QKeySequence::fromString(QString::fromLatin1(e.shortcut)));
        EXPECT_EQ(item->AutoEnable(), e.autoEnable);
        EXPECT_EQ(Menu::Instance()->Item(item->Name(), item->Index()), item);
    }
}

TEST(Menu, ApplicationMenuComesFirstWithAboutPreferencesAndQuit) {
    Menu* menu = Menu::Instance();
    EXPECT_EQ(Menu::Instance(), menu);
    const QList<QAction*> titles = menu->actions();
    ASSERT_EQ(titles.size(), 4);
    EXPECT_EQ(titles[0]->menu(), menu->ApplicationMenu());
    EXPECT_EQ(titles[1]->text(), QStringLiteral("Edit"));
    EXPECT_EQ(titles[2]->text(), QStringLiteral("View"));
    EXPECT_EQ(titles[3]->text(), QStringLiteral("Library"));
    ExpectItems(menu->ApplicationMenu(),
                {{"AboutMenuItem", kNone, "About Quendal…", "", false},
                 {"DividerAppleMenuItem", kNone, "-", "", false},
                 {"GeneralPreferencesMenuItem", kNone, "General Preferences…", "Ctrl+,", false},
                 {"OutputPreferencesMenuItem", kNone, "Output Preferences…", "Ctrl+Shift+,", false},
                 {"FileQuit", kNone, "Quit", "Ctrl+Q", false}});
    EXPECT_EQ(menu->Item(QStringLiteral("FileQuit"))->ItemKind(), MenuItem::Kind::QuitMenuItem);
    EXPECT_EQ(menu->Item(QStringLiteral("OutputPreferencesMenuItem"))->ItemKind(),
              MenuItem::Kind::PrefsMenuItem);
}

TEST(Menu, EditMenuHoldsCutCopyPasteAndSelection) {
    ExpectItems(Menu::Instance()->TitleMenu(QStringLiteral("theEditMenuItem")),
                {{"EditCut", kNone, "Cut", "Ctrl+X", true},
                 {"EditCopy", kNone, "Copy", "Ctrl+C", true},
                 {"EditPasteMenuItem", kNone, "Paste", "Ctrl+V", false},
                 {"DividerEditMenuItem", kNone, "-", "", true},
                 {"EditSelectAllMenuItem", kNone, "Select All", "Ctrl+A", false},
                 {"EditSelectNoneMenuItem", kNone, "Select None", "Ctrl+Shift+A", false}});
}

TEST(Menu, ViewMenuListsTheFiveDevicesEachWithItsMinimisedLine) {
    const char* minimised = "   …minimised";
    ExpectItems(Menu::Instance()->TitleMenu(QStringLiteral("ViewMenuItem")),
                {{"FullScreenMenuItem", kNone, "Full Screen", "Esc", false},
                 {"UntitledSeparator", kNone, "-", "", false},
                 {"ViewDeviceMenuItem", 1, "CD Players 1 and 2", "", false},
                 {"ViewDeviceMinimisedMenuItem", 1, minimised, "", false},
                 {"UntitledMenu3", kNone, "-", "", false},
                 {"ViewDeviceMenuItem", 2, "Library", "", false},
                 {"ViewDeviceMinimisedMenuItem", 2, minimised, "", false},
                 {"UntitledMenu2", kNone, "-", "", false},
                 {"ViewDeviceMenuItem", 3, "CD Players 3 and 4", "", false},
                 {"ViewDeviceMinimisedMenuItem", 3, minimised, "", false},
                 {"UntitledMenu1", kNone, "-", "", false},
                 {"ViewDeviceMenuItem", 4, "Internal Mixer", "", false},
                 {"ViewDeviceMinimisedMenuItem", 4, minimised, "", false},
                 {"UntitledMenu0", kNone, "-", "", false},
                 {"ViewDeviceMenuItem", 5, "Crossfader", "", false},
                 {"ViewDeviceMinimisedMenuItem", 5, minimised, "", false}});
}

TEST(Menu, LibraryMenuHoldsSwitchesImportsAndTwoDeckSubmenus) {
    Menu* menu = Menu::Instance();
    // The menu bar is one for the process: a start-up run by an earlier test has added the
    // library's column items after the first member; the menu as built has none of them.
    for (int index = 1; MenuItem* column = menu->Item(QStringLiteral("SongLibraryMenuItem"), index); ++index)
        column->Close();
    QMenu* library = menu->TitleMenu(QStringLiteral("LibraryMenuItem"));
    ExpectItems(
        library,
        {{"SwitchToFindMenuItem", kNone, "Switch to Find", "Ctrl+F", false},
         {"SwitchToSourcesListMenuItem", kNone, "Switch to Sources List", "Ctrl+S", false},
         {"SwitchToTracksListMenuItem", kNone, "Switch to Tracks List", "Ctrl+L", false},
         {"SwitchToCurrentCDPlayerMenuItem", kNone, "Switch to Current CD Player", "Ctrl+P", false},
         {"SongLibraryMenuDividerItem", 0, "-", "", true},
         {"CheckForiTunesChangesMenuItem", kNone, "Check for iTunes changes", "Ctrl+Meta+L", false},
         {"ReImportAllFromiTunesMenuItem", kNone, "Re-import all from iTunes", "Ctrl+Shift+Meta+L", false},
         {"SongLibraryMenuDividerItem", 1, "-", "", true},
         {"LoadSelectedTracksMenuItem", kNone, "Load Selected Tracks Into…", "", false},
         {"AppendSelectedTracksMenuItem", kNone, "Append Selected Tracks To…", "", false},
         {"SongLibraryMenuItem", 0, "-", "", true}});
    ExpectItems(menu->Item(QStringLiteral("LoadSelectedTracksMenuItem"))->menu(),
                {{"LoadSelectedTracksSubMenuItem", 1, "CD Player 1", "Ctrl+1", false},
                 {"LoadSelectedTracksSubMenuItem", 2, "CD Player 2", "Ctrl+2", false},
                 {"LoadSelectedTracksSubMenuItem", 3, "CD Player 3", "Ctrl+3", false},
                 {"LoadSelectedTracksSubMenuItem", 4, "CD Player 4", "Ctrl+4", false}});
    ExpectItems(menu->Item(QStringLiteral("AppendSelectedTracksMenuItem"))->menu(),
                {{"AppendSelectedTracksSubMenuItem", 1, "CD Player 1", "Ctrl+Meta+1", false},
                 {"AppendSelectedTracksSubMenuItem", 2, "CD Player 2", "Ctrl+Meta+2", false},
                 {"AppendSelectedTracksSubMenuItem", 3, "CD Player 3", "Ctrl+Meta+3", false},
                 {"AppendSelectedTracksSubMenuItem", 4, "CD Player 4", "Ctrl+Meta+4", false}});
    EXPECT_EQ(menu->Item(QStringLiteral("SongLibraryMenuItem"), 1), nullptr);
    EXPECT_EQ(menu->Item(QStringLiteral("NoSuchItem")), nullptr);
}

// A window that enables a few items and counts how often it was asked.
class EnablingWindow : public QMainWindow, public MenuItemEnabler {
public:
    int asked = 0;
    bool allowSelectAll = false;
    void Event_EnableMenuItems(Menu& menu) override {
        ++asked;
        menu.Item(QStringLiteral("FileQuit"))->setEnabled(true);
        menu.Item(QStringLiteral("EditSelectAllMenuItem"))->setEnabled(allowSelectAll);
    }
};

struct MenuWindow : ::testing::Test {
    EnablingWindow window;
    void SetUp() override {
        window.setMenuBar(Menu::Instance());
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void TearDown() override {
        // The window owns the menu bar; keep the single instance alive for the next test.
        Menu::Instance()->setParent(nullptr);
    }
};

TEST_F(MenuWindow, OpeningAMenuRunsAutomaticEnablingThenTheFrontWindow) {
    Menu* menu = Menu::Instance();
    for (MenuItem* item : menu->Items())
        item->setEnabled(!item->AutoEnable());
    emit menu->TitleMenu(QStringLiteral("theEditMenuItem"))->aboutToShow();
    EXPECT_EQ(window.asked, 1);
    for (MenuItem* item : menu->Items()) {
        const bool enabledByWindow = item->Name() == QLatin1String("FileQuit");
        EXPECT_EQ(item->isEnabled(), item->AutoEnable() || enabledByWindow) << item->Name().toStdString();
    }
    // No window ever enables Paste.
    EXPECT_FALSE(menu->Item(QStringLiteral("EditPasteMenuItem"))->isEnabled());
}

TEST_F(MenuWindow, AShortcutIsEnabledByTheWindowJustBeforeItFires) {
    Menu* menu = Menu::Instance();
    int chosen = 0;
    menu->AddMenuHandler(&window, QStringLiteral("EditSelectAllMenuItem"), [&](int) {
        ++chosen;
        return true;
    });
    menu->Item(QStringLiteral("EditSelectAllMenuItem"))->setEnabled(false);
    window.allowSelectAll = true;
    QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(chosen, 1);
    EXPECT_GE(window.asked, 1);

    window.allowSelectAll = false;
    menu->Item(QStringLiteral("EditSelectAllMenuItem"))->setEnabled(true);
    QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(chosen, 1);
}

// X11 names Ctrl+Shift+, by its shifted sign, Ctrl+Shift+<, while Qt's shortcut map still
// matches it to the Output Preferences item: enabling must run for it too.
TEST_F(MenuWindow, EnablingRunsForEveryCommandKeyAsTyped) {
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool enables;
    } cases[] = {
        {Qt::Key_Less, Qt::ControlModifier | Qt::ShiftModifier, true},
        {Qt::Key_A, Qt::ControlModifier, true},
        {Qt::Key_Less, Qt::ShiftModifier, false},
        {Qt::Key_A, Qt::NoModifier, false},
    };
    for (const auto& one : cases) {
        window.asked = 0;
        QTest::keyClick(&window, one.key, one.modifiers);
        EXPECT_EQ(window.asked >= 1, one.enables)
            << QKeySequence(one.key | one.modifiers).toString().toStdString();
    }
}

TEST_F(MenuWindow, HandlersReceiveTheIndexAndSetCheckMarksThemselves) {
    Menu* menu = Menu::Instance();
    std::vector<int> indexes;
    menu->AddMenuHandler(&window, QStringLiteral("ViewDeviceMenuItem"), [&](int index) {
        indexes.push_back(index);
        MenuItem* item = Menu::Instance()->Item(QStringLiteral("ViewDeviceMenuItem"), index);
        item->SetChecked(!item->Checked());
        return false;
    });
    MenuItem* library = menu->Item(QStringLiteral("ViewDeviceMenuItem"), 2);
    MenuItem* mixer = menu->Item(QStringLiteral("ViewDeviceMenuItem"), 4);
    library->SetChecked(true);
    library->setEnabled(true);
    mixer->setEnabled(true);
    library->trigger();
    mixer->trigger();
    EXPECT_EQ(indexes, (std::vector<int>{2, 4}));
    EXPECT_FALSE(library->Checked());
    EXPECT_FALSE(library->isChecked());
    EXPECT_TRUE(mixer->Checked());

    // Without a handler the check mark stays as it was.
    MenuItem* minimised = menu->Item(QStringLiteral("ViewDeviceMinimisedMenuItem"), 1);
    minimised->SetChecked(true);
    minimised->setEnabled(true);
    minimised->trigger();
    EXPECT_TRUE(minimised->isChecked());
}

TEST_F(MenuWindow, CutAndCopyActOnTheFocusedTextField) {
    auto* field = new QLineEdit(QStringLiteral("deck"), &window);
    window.setCentralWidget(field);
    field->show();
    field->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), field);
    field->selectAll();
    QApplication::clipboard()->clear();
    Menu::Instance()->Item(QStringLiteral("EditCopy"))->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("deck"));
    Menu::Instance()->Item(QStringLiteral("EditCut"))->trigger();
    EXPECT_TRUE(field->text().isEmpty());
    // A focused control without cut or copy is left alone.
    window.setFocus();
    Menu::Instance()->Item(QStringLiteral("EditCut"))->trigger();
}

TEST(Menu, QuitRunsUnlessItsHandlerKeepsTheProgram) {
    App app;
    Menu* menu = Menu::Instance();
    MenuItem* quit = menu->Item(QStringLiteral("FileQuit"));
    quit->setEnabled(true);
    QObject owner;
    bool keepRunning = true;
    menu->AddMenuHandler(&owner, QStringLiteral("FileQuit"), [&](int) { return keepRunning; });
    quit->trigger();
    EXPECT_FALSE(app.QuitRequested());
    keepRunning = false;
    quit->trigger();
    EXPECT_TRUE(app.QuitRequested());
}

// The setup assistant and the rack each bind the Quit item: whichever window is in front has
// its own handler asked, whatever order the two were made in.
TEST(Menu, TheHandlerOfTheWindowInFrontRunsWhicheverBoundFirst) {
    App app;
    Menu* menu = Menu::Instance();
    MenuItem* quit = menu->Item(QStringLiteral("FileQuit"));
    for (const bool assistantFirst : {true, false}) {
        SCOPED_TRACE(assistantFirst ? "assistant made first" : "rack made first");
        QWidget assistant;
        QWidget rack;
        QStringList asked;
        const auto bind = [&](QWidget& window, const QString& who) {
            // True keeps the program running, so that both turns see their handler.
            menu->AddMenuHandler(&window, QStringLiteral("FileQuit"), [&asked, who](int) {
                asked << who;
                return true;
            });
        };
        if (assistantFirst) {
            bind(assistant, QStringLiteral("assistant"));
            bind(rack, QStringLiteral("rack"));
        } else {
            bind(rack, QStringLiteral("rack"));
            bind(assistant, QStringLiteral("assistant"));
        }
        for (QWidget* front : {&assistant, &rack, &assistant}) {
            front->show();
            front->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(front));
            quit->setEnabled(true);
            quit->trigger();
        }
        EXPECT_EQ(asked, (QStringList{"assistant", "rack", "assistant"}));
        EXPECT_FALSE(app.QuitRequested());
    }
}

// A window that is no MenuItemEnabler has the items it binds enabled while it is in front.
TEST(Menu, AWindowInFrontEnablesTheItemsItBinds) {
    Menu* menu = Menu::Instance();
    QWidget window;
    menu->AddMenuHandler(&window, QStringLiteral("FileQuit"), [](int) { return true; });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    menu->UpdateMenuItems();
    EXPECT_TRUE(menu->Item(QStringLiteral("FileQuit"))->isEnabled());
    EXPECT_FALSE(menu->Item(QStringLiteral("EditSelectAllMenuItem"))->isEnabled());
    window.hide();
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    menu->UpdateMenuItems();
    EXPECT_FALSE(menu->Item(QStringLiteral("FileQuit"))->isEnabled());
}

} // namespace
