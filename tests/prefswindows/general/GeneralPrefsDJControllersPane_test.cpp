// The controllers pane over a fake of the controllers' registries and over the real registries
// with controller bundles: the same tests for both.
#include "controllerprefs/DJControllerPreferenceCheckbox.h"
#include "controllerprefs/DJControllerPreferencePopupMenu.h"
#include "controllerprefs/DJControllerPreferencesWindow.h"
#include "controls/popup/ReturnSelectedRowTagPopupMenu.h"
#include "core/BuildInfo.h"
#include "core/ConsoleCapture.h"
#include "prefswindows/general/ControllerSets.h"
#include "prefswindows/general/GeneralPrefsDJControllersPane.h"
#include "prefswindows/general/GeneralPrefsFixture.h"
#include "support/qt/RecordingControllers.h"

#include <QApplication>
#include <QDesktopServices>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QUrl>

#include <functional>

using namespace controllerpane;

namespace {

// Rows stack without gaps, so row r starts at y = r * kRow in the grid's viewport; the pixel
// checks below add an offset inside the row to that.
constexpr int kRow = GeneralPrefsDJControllersPane::kRowHeight;
constexpr int kDescriptionLeft = 80; // column 1's left edge in the grid's viewport

// Stands in for the web browser and the desktop: records the addresses it was asked to open,
// whatever their scheme.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // QDesktopServices calls the handler's slot by its name, so Open must remain a slot of that
    // name in a Q_OBJECT class. Until the destructor runs, an address with a listed scheme ends up
    // in opened instead of starting a program.
    UrlRecorder() {
        for (const QString& scheme : kSchemes)
            QDesktopServices::setUrlHandler(scheme, this, "Open");
    }
    // The handlers are global to the process and point at this object, so they have to go before
    // it does; otherwise a later openUrl would call into a destroyed recorder.
    ~UrlRecorder() override {
        for (const QString& scheme : kSchemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }
    QStringList opened;

public slots:
    void Open(const QUrl& url) { opened << url.toString(); }

private:
    // A scheme with no entry here would go to the platform's own opener and leave no trace in
    // opened. A test that tries a new kind of address needs its scheme added first.
    const QStringList kSchemes{"http", "https", "file", "ftp", "mailto", "javascript", "x-unknown"};
};

QStringList Told(const ControllerSet& set) {
    return set.Told();
}

// Opens the window at the controllers pane over registries the test supplies, and reads the grid
// back as texts or as pixels. The registries are borrowed by pointer, so a test has to keep them
// alive while the window uses them.
class ControllersPaneTest : public GeneralPrefsFixture {
protected:
    // The registries go into the neighbours before Open, because Open hands the neighbours to a
    // new window. Calling this again replaces the window, so references to the earlier pane are
    // then invalid.
    GeneralPrefsDJControllersPane& OpenOn(const DJControllers* controllers) {
        neighbours.controllers = controllers;
        Open();
        window->SelectPane(kControllers);
        return Pane();
    }
    // The cast is to a reference, so a pane of another type at this number throws std::bad_cast
    // instead of giving a null to use. The result lasts until the window is reset or reopened.
    GeneralPrefsDJControllersPane& Pane() const {
        return dynamic_cast<GeneralPrefsDJControllersPane&>(window->Pane(kControllers));
    }
    // "<name>|<version>|<in use>" for each row; the first two columns' texts must be empty.
    QStringList Rows() const {
        const GeneralPrefsDJControllersPane& pane = Pane();
        const ControllersGrid& grid = pane.Grid();
        QStringList rows;
        // A size mismatch is reported without ending the function, since gtest's ASSERT macros
        // cannot be used where a value is returned. The at() below then throws rather than read
        // past a shorter list.
        EXPECT_EQ(size_t(grid.RowCount()), pane.ListControllers().size());
        for (int row = 0; row < grid.RowCount(); ++row) {
            EXPECT_EQ(grid.CellText(row, 0), QString());
            EXPECT_EQ(grid.CellText(row, 1), QString());
            // The name is painted and has no cell text, so it comes from the pane's list; this
            // relies on list position and grid row being the same.
            rows << pane.ListControllers().at(size_t(row))->ControllerName() + u'|' + grid.CellText(row, 2) +
                        u'|' + grid.CellText(row, 3);
        }
        return rows;
    }
    QStringList Headings() const {
        QStringList headings;
        for (int column = 0; column < 4; ++column)
            headings << Pane().Grid().Heading(column);
        return headings;
    }
    // Gives the grid the focus, or the OK button.
    void FocusGrid(bool focused) {
        // Qt gives keyboard focus only inside the active window, and activation arrives as an
        // event, so events are processed before setFocus and again before the result is checked.
        window->activateWindow();
        QApplication::processEvents();
        if (focused)
            Pane().Grid().setFocus(Qt::OtherFocusReason);
        else
            window->Controls().Get<QPushButton>(QStringLiteral("OKButton")).setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        EXPECT_EQ(Pane().Grid().hasFocus(), focused);
    }
    // The grid's rows as painted.
    QImage Grab() const {
        // Grabbing the viewport leaves the headings out, so y = 0 is the top of row 0. The fixed
        // format lets QImage's == compare these pixels with a button's grab converted the same
        // way.
        return Pane().Grid().viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    UrlRecorder browser;
};

// --- The same tests over the fake and over bundles ----------------------------------------------

using SetMaker = std::unique_ptr<ControllerSet> (*)();

class EachControllerSet : public ControllersPaneTest, public testing::WithParamInterface<SetMaker> {
protected:
    GeneralPrefsDJControllersPane& OpenWithSet() { return OpenOn(&set->Controllers()); }

    // TearDown resets the window before the fixture's members are destroyed, so the window is gone
    // before the controllers it points at. A test that replaces the set midway must reset the
    // window first.
    std::unique_ptr<ControllerSet> set = GetParam()();
};

// The parameters are the makers, not finished sets, so each test builds its own set and changes
// made in one test cannot reach another.
INSTANTIATE_TEST_SUITE_P(ControllersPane, EachControllerSet, testing::Values(&FakeSet, &BundleSet),
                         [](const testing::TestParamInfo<SetMaker>& made) {
                             // Whatever is not the fake is called Bundles. A third maker would get
                             // that name as well, and gtest rejects duplicate names, so it would
                             // need a case of its own.
                             return made.param == &FakeSet ? std::string("Fake") : std::string("Bundles");
                         });

TEST_P(EachControllerSet, ListsTheControllersInUseFirstAndBuildsTheRowsOnce) {
    GeneralPrefsDJControllersPane& pane = OpenWithSet();
    const QStringList rows{"Alpha Pad|1.2|Yes", "Beta Keys|2.0|Yes", "Gamma Fail|0.9|No"};
    EXPECT_EQ(Rows(), rows);
    const QStringList headings{" ", "Plugin Description", "Version", "In Use?"};
    EXPECT_EQ(Headings(), headings);
    ControllersGrid& grid = pane.Grid();
    for (int column : {2, 3}) {
        EXPECT_EQ(grid.model()->index(0, column).data(Qt::TextAlignmentRole).toInt(),
                  int(Qt::AlignHCenter | Qt::AlignVCenter));
        EXPECT_EQ(grid.model()->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
                  int(Qt::AlignHCenter | Qt::AlignVCenter));
    }

    // Showing the window again keeps the rows.
    window->GetGeneralPreferences();
    // If loading appended the controllers again, the rows would now number nine instead of three.
    window->GetGeneralPreferences();
    EXPECT_EQ(Rows(), rows);

    // A heading click neither sorts nor marks a heading.
    QHeaderView& header = *grid.horizontalHeader();
    // Each press lands ten pixels into its section and five pixels down, so every heading is hit
    // once, whatever the column widths.
    for (int column = 0; column < 4; ++column)
        QTest::mouseClick(header.viewport(), Qt::LeftButton, {},
                          QPoint(header.sectionPosition(column) + 10, 5));
    EXPECT_EQ(Rows(), rows);
    EXPECT_EQ(Headings(), headings);
    EXPECT_FALSE(header.isSortIndicatorShown());
    EXPECT_EQ(grid.SelectedRow(), -1);

    // The pane keeps no preference: it never refuses OK and sets no flag.
    ExpectPassingWithoutAFlag(kControllers);
}

TEST_P(EachControllerSet, PaintsNamesButtonsSeparatorsAndThumbnailsInTheirCells) {
    GeneralPrefsDJControllersPane& pane = OpenWithSet();
    // Row 0 is the selected row in both grabs, so the two differ in focus alone; rows 1 and 2 show
    // the unselected look.
    pane.Grid().selectRow(0);
    FocusGrid(true);
    // Opening the window and moving the focus may already have painted cells, so the count starts
    // here and is compared right after one grab: 2 columns times 3 rows gives 6.
    const int before = neighbours.tasks;
    const QImage focused = Grab();
    // Each painted cell of the first two columns keeps playback running once.
    EXPECT_EQ(neighbours.tasks - before, 2 * 3);
    FocusGrid(false);
    const QImage unfocused = Grab();

    // Whether an exact colour shows in an area of the grab.
    const auto shows = [](const QImage& grab, const QRect& area, const QColor& colour) {
        // QRect's bottom() and right() are the last pixels inside, hence <=. The match is exact,
        // so blended pixels at the edges of letters do not count for either colour.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (grab.pixelColor(x, y) == colour)
                    return true;
        return false;
    };
    const QColor white(255, 255, 255), black(0, 0, 0), lightGrey(204, 204, 204), darkGrey(51, 51, 51);
    const QRect name(kDescriptionLeft, 6, 352, 16);         // row 0, above the description
    const QRect description(kDescriptionLeft, 24, 352, 14); // row 0, above the buttons
    // The selected row is white with a light grey description while the grid has the focus, and
    // black with dark grey without it. Checking the absent colour too catches text drawn in both.
    EXPECT_TRUE(shows(focused, name, white));
    EXPECT_FALSE(shows(focused, name, black));
    EXPECT_TRUE(shows(focused, description, lightGrey));
    EXPECT_FALSE(shows(focused, description, darkGrey));
    EXPECT_TRUE(shows(unfocused, name, black));
    EXPECT_FALSE(shows(unfocused, name, white));
    EXPECT_TRUE(shows(unfocused, description, darkGrey));
    EXPECT_FALSE(shows(unfocused, description, lightGrey));
    // A row not selected is drawn black, focus or not.
    EXPECT_TRUE(shows(focused, name.translated(0, kRow), black));

    // The buttons' images, drawn only with an address or options: Alpha has both, Beta none,
    // Gamma both (its address is not a web page, but the button still shows).
    const auto image = [&pane](const char* button) {
        // The cells hold pictures of these buttons, so a grab of the pane's own button is the
        // reference the painted cell must equal pixel for pixel.
        return pane.Controls()
            .Get<QPushButton>(QString::fromLatin1(button))
            .grab()
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    const QImage webSite = image("WebSiteBevelButton");
    const QImage options = image("OptionsBevelButton");
    // The areas cut from the grid below are 100 by 18; with another button size every comparison
    // would fail for that reason alone, so the test stops here.
    ASSERT_EQ(webSite.size(), QSize(100, 18));
    // left counts from the description column's edge: Web Site at 72 is x = 152 in the viewport,
    // Options at 180 is x = 260. Both start 46 pixels below their row's top.
    const auto at = [&unfocused](int row, int left) {
        return unfocused.copy(QRect(kDescriptionLeft + left, row * kRow + 46, 100, 18));
    };
    EXPECT_EQ(at(0, 72), webSite);
    EXPECT_EQ(at(0, 180), options);
    EXPECT_EQ(at(2, 72), webSite);
    EXPECT_EQ(at(2, 180), options);
    const QImage none = at(1, 72);
    for (int left : {72, 180})
        EXPECT_FALSE(shows(at(1, left), at(1, left).rect(), black)) << left;
    // A button drawn without pure black would slip past the search above, so Beta's area must also
    // differ from the button's picture.
    EXPECT_NE(none, webSite);

    // The grey separator on each row's bottom pixel row, across the four columns; Gamma's
    // picture covers its own cell's part.
    for (int row = 0; row < 3; ++row)
        for (int x = row == 2 ? 80 : 0; x < 564; ++x)
            ASSERT_EQ(unfocused.pixelColor(x, row * kRow + kRow - 1), lightGrey) << row << " " << x;

    // Thumbnails at (4, 4) at their own size, a larger one cut at its cell's edges.
    EXPECT_EQ(unfocused.pixelColor(4, 4), kAlphaThumbnail);
    // Alpha's thumbnail is 64 pixels square, so from 4 its last pixel is 4 + 64 - 1 = 67, and 68
    // is already outside in both directions.
    EXPECT_EQ(unfocused.pixelColor(67, 67), kAlphaThumbnail);
    EXPECT_NE(unfocused.pixelColor(68, 40), kAlphaThumbnail);
    EXPECT_NE(unfocused.pixelColor(40, 68), kAlphaThumbnail);
    EXPECT_NE(unfocused.pixelColor(40, kRow + 40), kGammaThumbnail); // Beta has none
    // Column 0 is 80 pixels wide, so x = 79 is its last pixel: the larger picture fills the cell
    // up to there, and the checks that follow find none of it to the right or below.
    EXPECT_EQ(unfocused.pixelColor(79, 2 * kRow + 70), kGammaThumbnail);
    for (int y = 2 * kRow; y < 3 * kRow; ++y)
        ASSERT_FALSE(shows(unfocused, QRect(80, y, 10, 1), kGammaThumbnail)) << y;
    EXPECT_FALSE(shows(unfocused, QRect(0, 3 * kRow, 80, 20), kGammaThumbnail));
}

TEST_P(EachControllerSet, ClicksActOnlyInsideTheButtonsOfTheDescriptionColumn) {
    GeneralPrefsDJControllersPane& pane = OpenWithSet();
    QStringList optionsWindows;
    // Rejected leaves the options as they were, so every later click meets the same controllers.
    recorder.SetWindowAnswer([&optionsWindows](QDialog& shown) {
        optionsWindows << shown.windowTitle();
        return int(QDialog::Rejected);
    });
    struct Click {
        int row, column, x, y;
        // Text beginning with https is the address the browser must get; other text is the title
        // of the options window that must open.
        const char* result; // "": nothing
    };
    const char* web = "https://example.com/alpha";
    // Each edge is tried on the last pixel outside and the first inside. The areas that act are
    // not the painted ones: Web Site's picture covers x 72 to 171, but clicks count from 76 to
    // 174.
    const Click clicks[] = {
        // Alpha's Web Site: x 76-174, y 47-63.
        {0, 1, 75, 50, ""},
        {0, 1, 76, 50, web},
        {0, 1, 174, 50, web},
        {0, 1, 175, 50, ""},
        {0, 1, 100, 46, ""},
        {0, 1, 100, 47, web},
        {0, 1, 100, 63, web},
        {0, 1, 100, 64, ""},
        // Alpha's Options: x 184-281, y 47-63.
        {0, 1, 183, 50, ""},
        {0, 1, 184, 50, "Alpha Pad"},
        {0, 1, 281, 50, "Alpha Pad"},
        {0, 1, 282, 50, ""},
        {0, 1, 200, 46, ""},
        {0, 1, 200, 47, "Alpha Pad"},
        {0, 1, 200, 63, "Alpha Pad"},
        {0, 1, 200, 64, ""},
        // Other columns never act.
        {0, 0, 100, 50, ""},
        {0, 2, 100, 50, ""},
        {0, 3, 100, 50, ""},
        {0, 0, 200, 50, ""},
        {0, 2, 200, 50, ""},
        {0, 3, 200, 50, ""},
        // Beta has neither button.
        {1, 1, 100, 50, ""},
        {1, 1, 200, 50, ""},
        // Gamma's file address is never opened; its options are.
        {2, 1, 100, 50, ""},
        {2, 1, 200, 50, "Gamma Fail"},
    };
    for (const Click& click : clicks) {
        SCOPED_TRACE(testing::Message()
                     << click.row << " " << click.column << " " << click.x << " " << click.y);
        browser.opened.clear();
        optionsWindows.clear();
        ConsoleCapture console;
        pane.ControllersGrid_CellClick(click.row, click.column, click.x, click.y);
        const QString result = QString::fromLatin1(click.result);
        // Both lists are checked for every click, so a click that acts on one button must also
        // leave the other's list empty.
        EXPECT_EQ(browser.opened, result.startsWith(u"https") ? QStringList{result} : QStringList());
        EXPECT_EQ(optionsWindows,
                  !result.isEmpty() && !result.startsWith(u"https") ? QStringList{result} : QStringList());
        // The refused file address must be named on the console exactly once, so the user's click
        // does not vanish without a trace.
        if (click.row == 2 && click.x == 100) {
            EXPECT_EQ(console.Lines().filter(QStringLiteral("file:///usr/bin/xterm")).size(), 1)
                << console.Lines().join(u'\n').toStdString();
        }
    }

    // A real press reaches the cell in its own pixels, and selects the row after acting.
    browser.opened.clear();
    ControllersGrid& grid = pane.Grid();
    const QRect cell = grid.visualRect(grid.model()->index(0, 1));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.topLeft() + QPoint(100, 50));
    EXPECT_EQ(browser.opened, QStringList{web});
    EXPECT_EQ(grid.SelectedRow(), 0);
    optionsWindows.clear();
    // The offset is taken from row 0's cell, so adding 2 * kRow moves the press down to Gamma's
    // row, at 50 pixels inside it.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.topLeft() + QPoint(200, 2 * kRow + 50));
    EXPECT_EQ(optionsWindows, QStringList{"Gamma Fail"});
    EXPECT_EQ(grid.SelectedRow(), 2);
}

// What the user does in the options window, and whether OK ends it.
struct WindowAnswer {
    const char* what;
    int row;
    std::function<void(DJControllerPreferencesWindow&)> change;
    bool ok;
    // The PrefNames the script must hear about, in the order of the calls.
    QStringList told;
    // "<PrefName>=<value>" of the row's options afterwards.
    QStringList values;
};

// Check boxes are numbered from 1 in the options' order, apart from the popups: for Alpha 1 is
// Lights and 2 is Pads, while its popup Mode is number 1 among popups.
void Toggle(DJControllerPreferencesWindow& window, int index) {
    auto& box = window.Controls().Get<QCheckBox>(QStringLiteral("DJPrefs_CheckBox"), index);
    box.setChecked(!box.isChecked());
}

void ChooseRow(DJControllerPreferencesWindow& window, int row) {
    window.Controls()
        .Get<ReturnSelectedRowTagPopupMenu>(QStringLiteral("DJPrefs_PopupMenu"), 1)
        .setCurrentIndex(row);
}

QStringList Values(const ListedDJController& controller) {
    QStringList values;
    // The list is held in a local so that it outlives the loop. It is dereferenced unchecked, so
    // the controller must have options; Beta has none and cannot be passed.
    const auto options = controller.ControllerPreferenceValues();
    for (DJControllerPreference* option : *options)
        values << option->PrefName + u'=' + option->GetCurrentValue().toString();
    return values;
}

TEST_P(EachControllerSet, AfterTheOptionsWindowTheScriptIsToldOfEachChangedOption) {
    const WindowAnswer answers[] = {
        // Check boxes first, in the options' order, then the popup; the failing call for Pads
        // stops nothing.
        {"three changes",
         0,
         [](DJControllerPreferencesWindow& window) {
             // The changes are made in the reverse of the expected order, which shows that the
             // calls follow the options and not the sequence of the user's actions.
             ChooseRow(window, 1);
             Toggle(window, 2);
             Toggle(window, 1);
         },
         true,
         {"Lights", "Pads", "Mode"},
         {"Lights=true", "Pads=false", "Mode=Mixer"}},
        {"changed and changed back",
         0,
         [](DJControllerPreferencesWindow& window) {
             // Both options end where they began, so comparing final values finds nothing to tell,
             // although each control changed twice.
             Toggle(window, 1);
             ChooseRow(window, 1);
             Toggle(window, 1);
             ChooseRow(window, 0);
         },
         true,
         {},
         {"Lights=false", "Pads=true", "Mode=Deck"}},
        {"Cancel",
         0,
         [](DJControllerPreferencesWindow& window) {
             Toggle(window, 1);
             ChooseRow(window, 1);
         },
         false,
         {},
         {"Lights=false", "Pads=true", "Mode=Deck"}},
        // Without the script the value changes all the same.
        {"no script",
         2,
         [](DJControllerPreferencesWindow& window) { Toggle(window, 1); },
         true,
         {},
         {"Flash=true"}},
    };
    for (const WindowAnswer& answer : answers) {
        SCOPED_TRACE(answer.what);
        // Accepted changes stay in the controllers, so each case starts from a new set. The old
        // one can go because the last case reset its window.
        set = GetParam()();
        GeneralPrefsDJControllersPane& pane = OpenWithSet();
        QString title, caption;
        // Title and caption are copied out while the options window is up, because it is not
        // available to the checks that follow the call.
        recorder.SetWindowAnswer([&](QDialog& shown) {
            auto& options = dynamic_cast<DJControllerPreferencesWindow&>(shown);
            title = options.windowTitle();
            caption = options.Controls().Get<QGroupBox>(QStringLiteral("DJPrefs_GroupBox")).title();
            answer.change(options);
            if (answer.ok)
                options.OKButton_Action();
            else
                options.CancelButton_Action();
            // The button's action has set the result by now, so the pane sees the same outcome as
            // after a real press.
            return options.result();
        });
        ListedDJController& controller = *pane.ListControllers().at(size_t(answer.row));
        pane.ShowDJControllerPreferencesWindow(controller);
        EXPECT_EQ(title, controller.ControllerName());
        EXPECT_EQ(caption, QStringLiteral("Options for ") + controller.ControllerName());
        EXPECT_EQ(Told(*set), answer.told);
        EXPECT_EQ(Values(controller), answer.values);
        window.reset();
    }
}

// --- The fake alone ------------------------------------------------------------------------------

TEST_F(ControllersPaneTest, WithoutRegistriesTheGridHasItsHeadingsOnly) {
    RecordingControllers none; // its registries are not made
    // Two ways of having no controllers: no object at all, and an object whose registries do not
    // exist. The casts give both list entries one type.
    for (const DJControllers* controllers :
         {static_cast<const DJControllers*>(nullptr), static_cast<const DJControllers*>(&none)}) {
        OpenOn(controllers);
        window->GetGeneralPreferences();
        EXPECT_EQ(Pane().Grid().RowCount(), 0);
        EXPECT_EQ(Headings(), (QStringList{" ", "Plugin Description", "Version", "In Use?"}));
        window.reset();
    }
}

// Web pages, and the README Quendal comes with (what its shipped bundles name); no other file.
TEST_F(ControllersPaneTest, OnlyWebAddressesAndTheReadMeAreOpened) {
    const QByteArray readMe = QUrl::fromLocalFile(BuildInfo::ReadMeFile()).toEncoded();
    // This address begins with the whole README address, so a test by prefix would let it through.
    // Both byte arrays are named locals because the table keeps pointers into them.
    const QByteArray besideReadMe = QUrl::fromLocalFile(BuildInfo::ReadMeFile() + ".desktop").toEncoded();
    const struct {
        const char* address;
        bool opened;
    } addresses[] = {
        {readMe.constData(), true},        {besideReadMe.constData(), false},
        {"https://example.com/pad", true}, {"http://example.com/pad?v=2", true},
        {"HTTPS://EXAMPLE.COM/", true},    {"file:///usr/bin/xterm", false},
        {"/usr/bin/xterm", false},         {"javascript:alert(1)", false},
        {"ftp://example.com/pad", false},  {"mailto:pads@example.com", false},
        {"x-unknown://run", false},        {"https://", false},
        {"example.com/pad", false},
    };
    for (const auto& address : addresses) {
        SCOPED_TRACE(address.address);
        auto pad = std::make_shared<FakeController>();
        pad->name = QStringLiteral("Pad");
        pad->address = QString::fromLatin1(address.address);
        FakeControllers controllers;
        controllers.inUse = controllers.loaded = {pad};
        GeneralPrefsDJControllersPane& pane = OpenOn(&controllers);
        browser.opened.clear();
        ConsoleCapture console;
        // x = 100, y = 50 lies inside the Web Site area, so whatever is refused here is refused
        // for its address and not for the place of the click.
        pane.ControllersGrid_CellClick(0, 1, 100, 50);
        EXPECT_EQ(browser.opened.size(), address.opened ? 1 : 0);
        EXPECT_EQ(console.Lines().filter(QStringLiteral("not an http or https address")).size(),
                  address.opened ? 0 : 1);
        // The window points at this round's controllers, which are destroyed at the end of the
        // loop body, so it has to go first.
        window.reset();
    }
}

TEST_F(ControllersPaneTest, AnEmptyOptionListShowsTheButtonButOpensNothing) {
    auto pad = std::make_shared<FakeController>();
    pad->name = QStringLiteral("Pad");
    // This makes a list that exists but holds nothing, unlike a controller with no list, whose
    // Options button is not drawn.
    pad->options.emplace();
    FakeControllers controllers;
    controllers.inUse = controllers.loaded = {pad};
    GeneralPrefsDJControllersPane& pane = OpenOn(&controllers);
    const QImage grab = Grab();
    const QImage options = pane.Controls()
                               .Get<QPushButton>(QStringLiteral("OptionsBevelButton"))
                               .grab()
                               .toImage()
                               .convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(grab.copy(QRect(kDescriptionLeft + 180, 46, 100, 18)), options);
    pane.ControllersGrid_CellClick(0, 1, 200, 50);
    EXPECT_TRUE(recorder.Windows().isEmpty());
}

} // namespace

#include "GeneralPrefsDJControllersPane_test.moc"
