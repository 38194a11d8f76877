/*
 * The tests fill a preferences window from options, compare the place and content of its controls
 * with exact pixels, and end it in different ways to see what reaches the options. Filling shows
 * each option's CurrentValue in a control, and the OK action carries the shown choices back. No
 * preferences file is involved: the tests set CurrentValue themselves, and without that it stays
 * false or empty whatever the default is. Controls are looked up by name and index, where index 0
 * is a template and the added rows count from 1, separately for check boxes and popups.
 */
#include "controllerprefs/ControllerOptionsFixture.h"
#include "controllerprefs/DJControllerPreferencesWindow.h"
#include "controls/popup/ReturnSelectedRowTagPopupMenu.h"
#include "support/qt/NoControlIndex.h"
#include "support/qt/WindowLayoutCheck.h"

#include "controls/StaticText.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace controlleroptions;

namespace {

// Fills a window the way its opener does, for options in row order.
void Fill(DJControllerPreferencesWindow& window, const std::vector<DJControllerPreference*>& rows) {
    window.setWindowTitle(QStringLiteral("Pad One"));
    window.Controls()
        .Get<QGroupBox>(QStringLiteral("DJPrefs_GroupBox"))
        .setTitle(QStringLiteral("Options for Pad One"));
    // Rows are added from top to bottom in the order of the vector. An option that is not a
    // checkbox must be a popup: the cast to a reference throws std::bad_cast for anything else.
    for (DJControllerPreference* option : rows) {
        if (auto* checkbox = dynamic_cast<DJControllerPreferenceCheckbox*>(option))
            window.AddPreferenceCheckBox(*checkbox);
        else
            window.AddPreferencePopupMenu(dynamic_cast<DJControllerPreferencePopupMenu&>(*option));
    }
    // Comes after the last row because the height follows from the number of rows: a new window is
    // 200 high, and one row makes it 142.
    window.ResizeToControls();
}

// Controls can sit inside the group box or the scroll area, where geometry() counts from the
// parent. Mapping the top left corner gives positions in the window's own coordinates, so controls
// at different depths can be compared.
QRect BoundsIn(const QWidget& window, const QWidget& control) {
    return QRect(control.mapTo(&window, QPoint(0, 0)), control.size());
}

// Holds the options, one controller and an unfilled window for each test. The window is declared
// after the options and is therefore destroyed before them, so the options its rows refer to
// outlive it.
class ControllerPreferencesWindowTest : public ::testing::Test {
protected:
    // Index 0 gives the template and 1 the first check box added, whatever row it lies in.
    QCheckBox& CheckBox(int index) const {
        return window.Controls().Get<QCheckBox>("DJPrefs_CheckBox", index);
    }
    ReturnSelectedRowTagPopupMenu& Popup(int index) const {
        return window.Controls().Get<ReturnSelectedRowTagPopupMenu>("DJPrefs_PopupMenu", index);
    }
    QPushButton& Button(const char* name) const { return window.Controls().Get<QPushButton>(name); }

    OptionList options;
    FixedIdentity xy12{"XY12"};
    DJControllerPreferencesWindow window;
};

TEST_F(ControllerPreferencesWindowTest, OneCheckBoxGivesTheSmallestWindow) {
    auto& lights = options.Checkbox(xy12, "Lights", false);
    lights.CurrentValue = true;
    Fill(window, {&lights});
    // The height adds up from the top: the box starts at 14 and is 72 high, so it ends at 86, and
    // 56 more for the buttons give 142. The buttons start 40 above the lower edge, at 102.
    EXPECT_EQ(window.size(), QSize(600, 142));
    EXPECT_EQ(BoundsIn(window, window.Controls().Get<QGroupBox>("DJPrefs_GroupBox")), QRect(20, 14, 560, 72));
    EXPECT_EQ(BoundsIn(window, CheckBox(1)), QRect(40, 46, 520, 20));
    EXPECT_TRUE(CheckBox(1).isChecked());
    EXPECT_EQ(CheckBox(1).text(), "Show Lights");
    EXPECT_EQ(BoundsIn(window, Button("CancelButton")), QRect(388, 102, 90, 20));
    EXPECT_EQ(BoundsIn(window, Button("OKButton")), QRect(490, 102, 90, 20));
    EXPECT_EQ(window.RowScrollArea(), nullptr);
}

TEST_F(ControllerPreferencesWindowTest, RowsOfAnyMixLie40Apart) {
    auto& a = options.Popup(xy12, "A", {"1", "2"}, "1");
    auto& b = options.Checkbox(xy12, "B", true);
    auto& c = options.Popup(xy12, "C", {"x"}, "x");
    Fill(window, {&a, &b, &c});
    // Two rows more than the smallest window add 2 * 40 to its 142. The rows start at 46, 86 and
    // 126.
    EXPECT_EQ(window.height(), 222);
    EXPECT_EQ(window.width(), 600);
    const auto& controls = window.Controls();
    EXPECT_EQ(BoundsIn(window, controls.Get<StaticText>("DJPrefs_PopupMenuLabel", 1)),
              QRect(40, 46, 328, 20));
    EXPECT_EQ(BoundsIn(window, Popup(1)), QRect(380, 46, 180, 20));
    // The check box is in the second row but has index 1, and the popup in the third row has index
    // 2, as each kind has its own count.
    EXPECT_EQ(BoundsIn(window, CheckBox(1)), QRect(40, 86, 520, 20));
    EXPECT_EQ(BoundsIn(window, controls.Get<StaticText>("DJPrefs_PopupMenuLabel", 2)),
              QRect(40, 126, 328, 20));
    EXPECT_EQ(BoundsIn(window, Popup(2)), QRect(380, 126, 180, 20));
    // Each of the two lists holds only the options of its kind, in row order.
    EXPECT_EQ(window.DJControllerPreferencePopupMenus(),
              (std::vector<DJControllerPreferencePopupMenu*>{&a, &c}));
    EXPECT_EQ(window.DJControllerPreferenceCheckBoxes(), (std::vector<DJControllerPreferenceCheckbox*>{&b}));
    EXPECT_EQ(Popup(1).RowTags(), (QStringList{"1", "2"}));
    EXPECT_EQ(Popup(1).itemText(1), "Row 2");
}

TEST_F(ControllerPreferencesWindowTest, APopupOpensOnTheFirstRowHoldingItsValue) {
    const struct {
        const char* what;
        QStringList values;
        QString current;
        QString defaultValue;
        int row;
        QString afterOK;
    } cases[] = {
        {"listed", {"1", "2", "3"}, "2", "3", 1, "2"},
        {"unlisted, listed default", {"1", "2", "3"}, "9", "3", 2, "3"},
        {"unlisted, unlisted default", {"1", "2", "3"}, "9", "7", 0, "1"},
        {"a value listed twice", {"1", "2", "1", "2"}, "2", "1", 1, "2"},
        {"no values", {}, "9", "7", -1, "9"},
    };
    // The window looks for the current value, then for the default, then takes the first row. With
    // values 1, 2, 3, current 9 and default 7, neither is found and row 0 opens. A value listed
    // twice opens on its first row, so 2 in "1, 2, 1, 2" gives row 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DJControllerPreferencesWindow shown;
        auto& option = options.Popup(xy12, "Mode", c.values, c.defaultValue);
        option.CurrentValue = c.current;
        Fill(shown, {&option});
        auto& popup = shown.Controls().Get<ReturnSelectedRowTagPopupMenu>("DJPrefs_PopupMenu", 1);
        EXPECT_EQ(popup.currentIndex(), c.row);
        // OK writes the value of the shown row, so an unlisted 9 is replaced by what the popup
        // fell back to. Without rows the index is -1 and the option keeps its 9.
        shown.OKButton_Action();
        EXPECT_EQ(option.CurrentValue, c.afterOK);
        EXPECT_EQ(shown.result(), QDialog::Accepted);
    }
}

TEST_F(ControllerPreferencesWindowTest, OKTakesTheShownChoicesAndEveryOtherEndingNone) {
    const struct {
        const char* ending;
        bool changes;
        std::function<void(DJControllerPreferencesWindow&)> end;
    } endings[] = {
        {"OK", true,
         [](auto& shown) {
             // The parameter is auto, so the type of Controls() depends on it, and the compiler
             // needs the word "template" to read Get<...> as a template call.
             QTest::mouseClick(&shown.Controls().template Get<QPushButton>("OKButton"), Qt::LeftButton);
         }},
        {"Return", true, [](auto& shown) { QTest::keyClick(&shown, Qt::Key_Return); }},
        {"Cancel", false,
         [](auto& shown) {
             QTest::mouseClick(&shown.Controls().template Get<QPushButton>("CancelButton"), Qt::LeftButton);
         }},
        {"Escape", false, [](auto& shown) { QTest::keyClick(&shown, Qt::Key_Escape); }},
        {"close box", false, [](auto& shown) { shown.close(); }},
    };
    // Each ending gets new options and a new window. The window of the previous pass is already
    // gone when the options it showed are cleared.
    for (const auto& e : endings) {
        SCOPED_TRACE(e.ending);
        options.owned.clear();
        auto& on = options.Checkbox(xy12, "On", true);
        auto& off = options.Checkbox(xy12, "Off", false);
        auto& mode = options.Popup(xy12, "Mode", {"1", "2", "3"}, "1");
        // The option "off" needs no such line, because an option that was never loaded is false.
        on.CurrentValue = true;
        mode.CurrentValue = "2";
        DJControllerPreferencesWindow shown;
        // The popup lies between the check boxes, yet they are found under indexes 1 and 2.
        Fill(shown, {&on, &mode, &off});
        shown.show();
        // The clicks and keys below go to a window that is really on screen, and the later check
        // that it is hidden means something only if it was visible before.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
        // Each control is moved away from its option's value, so an ending that wrongly wrote, or
        // failed to write, a single option would show up.
        shown.Controls().Get<QCheckBox>("DJPrefs_CheckBox", 1).setChecked(false);
        shown.Controls().Get<QCheckBox>("DJPrefs_CheckBox", 2).setChecked(true);
        shown.Controls().Get<ReturnSelectedRowTagPopupMenu>("DJPrefs_PopupMenu", 1).setCurrentIndex(2);
        e.end(shown);
        EXPECT_FALSE(shown.isVisible());
        EXPECT_EQ(shown.result(), e.changes ? QDialog::Accepted : QDialog::Rejected);
        // "On" started true and was unticked, so it ends false after OK and true after the other
        // endings. The popup was moved from "2" to row 2, which holds "3".
        EXPECT_EQ(on.CurrentValue, !e.changes);
        EXPECT_EQ(off.CurrentValue, e.changes);
        EXPECT_EQ(mode.CurrentValue, e.changes ? "3" : "2");
    }
}

TEST_F(ControllerPreferencesWindowTest, OKWithoutChangesKeepsCheckBoxesAndSetsPopupsToTheirShownRow) {
    auto& on = options.Checkbox(xy12, "On", true);
    auto& off = options.Checkbox(xy12, "Off", false);
    auto& mode = options.Popup(xy12, "Mode", {"1", "2", "3"}, "3");
    on.CurrentValue = true;
    // 9 is not listed, so the popup opens on the default 3, and OK stores that 3 although nobody
    // touched the popup.
    mode.CurrentValue = "9";
    Fill(window, {&on, &off, &mode});
    window.OKButton_Action();
    EXPECT_TRUE(on.CurrentValue);
    EXPECT_FALSE(off.CurrentValue);
    EXPECT_EQ(mode.CurrentValue, "3");
}

// Looks at the window before any row is added. It is 600 wide and the templates start at 620, so
// they exist but cannot be seen. Rows repeat their widths and spacing 580 further left: 620
// becomes 40 and 960 becomes 380.
TEST_F(ControllerPreferencesWindowTest, TheTemplatesLieBeyondTheRightEdge) {
    const auto& controls = window.Controls();
    EXPECT_EQ(controls.Get<StaticText>("DJPrefs_PopupMenuLabel", 0).geometry(), QRect(620, 14, 328, 20));
    EXPECT_EQ(controls.Get<StaticText>("DJPrefs_PopupMenuLabel", 0).Text(), "Label");
    EXPECT_EQ(controls.Get<ReturnSelectedRowTagPopupMenu>("DJPrefs_PopupMenu", 0).geometry(),
              QRect(960, 14, 180, 20));
    EXPECT_EQ(controls.Get<ReturnSelectedRowTagPopupMenu>("DJPrefs_PopupMenu", 0).count(), 0);
    EXPECT_EQ(CheckBox(0).geometry(), QRect(620, 46, 520, 20));
    EXPECT_EQ(CheckBox(0).text(), "Caption");
    EXPECT_EQ(window.windowTitle(), "Title");
    EXPECT_EQ(window.size(), QSize(600, 200));
    // Equal minimum and maximum sizes leave no room for resizing.
    EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "not resizable";
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(Button("OKButton").isDefault());
}

TEST_F(ControllerPreferencesWindowTest, AWindowTallerThanTheScreenScrollsItsRowsAndKeepsItsButtonsOnScreen) {
    const int available = window.screen()->availableGeometry().height();
    std::vector<DJControllerPreference*> rows;
    // Derived from the screen, so the rows alone are too tall on whatever display runs the test.
    // With 800 available and a spacing of 40 this gives 25 rows, which need 1000.
    const int count = available / DJControllerPreferencesWindow::kRowSpacing + 5;
    for (int i = 0; i < count; ++i)
        rows.push_back(&options.Checkbox(xy12, QStringLiteral("Option%1").arg(i), i % 2 == 0));
    Fill(window, rows);
    EXPECT_LE(window.height(), available);
    ASSERT_NE(window.RowScrollArea(), nullptr);
    const QRect box = BoundsIn(window, window.Controls().Get<QGroupBox>("DJPrefs_GroupBox"));
    // QRect::bottom() is the last row of pixels inside the rectangle, hence the 1. The box ends 56
    // above the window's lower edge, the same distance as in a window that does not scroll.
    EXPECT_EQ(box.bottom() + 1, window.height() - 56);
    EXPECT_EQ(BoundsIn(window, Button("OKButton")).top(), window.height() - 40);
    EXPECT_TRUE(box.contains(BoundsIn(window, *window.RowScrollArea())));
    // The last row can be scrolled into view, and OK still reads every row.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QScrollArea& area = *window.RowScrollArea();
    EXPECT_GT(area.verticalScrollBar()->maximum(), 0);
    area.ensureWidgetVisible(&CheckBox(count));
    // Measured against the viewport, since that is the part of the scrolled content that can be
    // seen; a position in the window would not show whether the row is cut off.
    const QRect lastRow(CheckBox(count).mapTo(area.viewport(), QPoint(0, 0)), CheckBox(count).size());
    EXPECT_TRUE(area.viewport()->rect().contains(lastRow));
    EXPECT_EQ(BoundsIn(window, CheckBox(count)).left(), 40) << "no sideways scrolling";
    // Scrolling must not squeeze the rows together: they keep the distance they have in a short
    // window.
    EXPECT_EQ(CheckBox(2).y() - CheckBox(1).y(), 40);
    const int height = window.height();
    // The positions are computed from the actual height, which depends on the screen. The box
    // loses 70 of it, 14 above and 56 below.
    const std::vector<WindowLayoutCheck::ExpectedControl> expected{
        {"DJPrefs_GroupBox",
         kNoIndex,
         WindowLayoutCheck::kAllPages,
         {20, 14, 560, height - 70},
         "Options for Pad One",
         QApplication::font().pixelSize()},
        {"CancelButton", kNoIndex, WindowLayoutCheck::kAllPages, {388, height - 40, 90, 20}, "Cancel"},
        {"OKButton", kNoIndex, WindowLayoutCheck::kAllPages, {490, height - 40, 90, 20}, "OK"},
    };
    WindowLayoutCheck::Check(window, window.Controls(), nullptr, expected,
                             QStringLiteral("DJControllerPreferencesWindow-scrolled"));
    // None of these options was loaded, so the last one is still false, and the true value below
    // can only come from OK reading this row.
    CheckBox(count).setChecked(true);
    window.OKButton_Action();
    EXPECT_TRUE(dynamic_cast<DJControllerPreferenceCheckbox*>(rows.back())->CurrentValue);
}

TEST_F(ControllerPreferencesWindowTest, TheBuiltWindowMatchesItsLayout) {
    auto& lights = options.Checkbox(xy12, "Lights", true);
    auto& mode = options.Popup(xy12, "Mode", {"1", "2", "3"}, "2");
    auto& scratch = options.Checkbox(xy12, "Scratch", false);
    Fill(window, {&lights, &mode, &scratch});
    const int systemSize = QApplication::font().pixelSize();
    // With three rows the window is 222 high, so the box takes 222 - 70 = 152 and the buttons
    // start at 222 - 40 = 182. The second check box is in the third row, at 46 + 2 * 40 = 126.
    const std::vector<WindowLayoutCheck::ExpectedControl> expected{
        {"DJPrefs_GroupBox",
         kNoIndex,
         WindowLayoutCheck::kAllPages,
         {20, 14, 560, 152},
         "Options for Pad One",
         systemSize},
        {"DJPrefs_CheckBox", 1, WindowLayoutCheck::kAllPages, {40, 46, 520, 20}, "Show Lights", systemSize},
        {"DJPrefs_PopupMenuLabel",
         1,
         WindowLayoutCheck::kAllPages,
         {40, 86, 328, 20},
         "Pick Mode",
         systemSize},
        {"DJPrefs_PopupMenu", 1, WindowLayoutCheck::kAllPages, {380, 86, 180, 20}, "", systemSize},
        {"DJPrefs_CheckBox", 2, WindowLayoutCheck::kAllPages, {40, 126, 520, 20}, "Show Scratch", systemSize},
        {"CancelButton", kNoIndex, WindowLayoutCheck::kAllPages, {388, 182, 90, 20}, "Cancel"},
        {"OKButton", kNoIndex, WindowLayoutCheck::kAllPages, {490, 182, 90, 20}, "OK"},
    };
    WindowLayoutCheck::Check(window, window.Controls(), nullptr, expected,
                             QStringLiteral("DJControllerPreferencesWindow"));
}

} // namespace
