/*
 * Checks the general preferences window against a table of expected controls, then the controllers
 * grid's settings and the popups' rows. Expected() builds the table through small helpers that
 * start from InPane and adjust single fields, with bounds written in pane coordinates and shifted
 * to the window's. The layout test opens the window once and, for each pane, gathers the rows of
 * that pane and the window's two buttons, registers the matching controls and passes both to
 * WindowLayoutCheck. Preferences that decide an expected text or state must be set before Open().
 */
#include "prefswindows/general/GeneralPrefsDJControllersPane.h"
#include "prefswindows/general/GeneralPrefsFixture.h"
#include "prefswindows/general/GeneralPrefsToolbarItem.h"
#include "support/qt/WindowLayoutCheck.h"

#include <QHeaderView>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolBar>

#include <tuple>

namespace {

using WindowLayoutCheck::ExpectedControl;
using WindowLayoutCheck::kAllPages;

// Added to every vertical place that is given in window coordinates, so the tables hold for any
// toolbar height.
constexpr int kToolbar = MacGeneralPreferencesWindow::kToolbarHeight;

// A control of pane `page` at its place in the pane, which lies at (20, 14) under the toolbar.
ExpectedControl InPane(int page, const char* name, QRect bounds, const char* text = "") {
    // Bounds {20, 14, 580, 80} in the pane become (40, 28 + kToolbar) in the window, with the size
    // unchanged. The offset must agree with the pane stack's geometry, which the layout test
    // checks.
    ExpectedControl control{QString::fromLatin1(name), ControlRegistry::kNoIndex, page,
                            bounds.translated(20, 14 + kToolbar), QString::fromUtf8(text)};
    // The starting value for all pane rows. The helpers below clear or replace it, so they have to
    // be applied to InPane's result.
    control.wraps = true;
    return control;
}

ExpectedControl Unchecked(ExpectedControl control) {
    // Fits only a box whose preference the test turns off before Open().
    control.checked = false;
    control.wraps = std::nullopt;
    return control;
}

// A check box, a slider, a field or a button: loaded from the preferences, so its state is
// the tests' of the panes.
ExpectedControl Box(ExpectedControl control) {
    // Unlike Unchecked, this sets no expectation for the checked state.
    control.wraps = std::nullopt;
    return control;
}

// A scale label: member `index` of its control array, centred on one line.
ExpectedControl ScaleLabel(int page, const char* name, int index, QRect bounds, const char* text) {
    // Starts as a wrapping label and overrides that below. For a single label outside a control
    // array, pass kNoIndex, as the "…and…" between the BPM fields does.
    ExpectedControl control = InPane(page, name, bounds, text);
    control.index = index;
    control.alignment = Qt::AlignHCenter | Qt::AlignTop;
    control.wraps = false;
    return control;
}

// Changes only the index, so the text still wraps, unlike a ScaleLabel with the same index.
ExpectedControl Member(ExpectedControl control, int index) {
    control.index = index;
    return control;
}

// The iTunes and iPods panes' first two groups, row for row.
void AddSourceGroups(std::vector<ExpectedControl>& rows, int page, const char* source,
                     const QStringList& texts) {
    // With source "iTunes", "UpdatesGroupBox" becomes "SongLibraryiTunesUpdatesGroupBox". The
    // returned string is a temporary that lives to the end of the calling expression; InPane has
    // copied the name into a QString by then, so c_str() may be passed directly.
    const auto name = [source](const char* what) {
        return (QStringLiteral("SongLibrary") + QLatin1String(source) + QLatin1String(what)).toStdString();
    };
    const auto add = [&rows](ExpectedControl control) { rows.push_back(std::move(control)); };
    add(InPane(page, name("UpdatesGroupBox").c_str(), {20, 14, 580, 84}, "Updates"));
    // `boxes`, `tops` and `texts` are matched by position, so each must have six entries in the
    // same order. The first two lie in the Updates group, which ends at 14 + 84 = 98, and the
    // other four in the group that starts at 112.
    const char* boxes[] = {"UpdateLaunchCheckBox",   "UpdateChangedPromptCheckBox",
                           "SaveStartPointCheckBox", "SaveAutoGainCheckBox",
                           "SaveBPMCheckBox",        "SavePreciseBPMCheckBox"};
    const int tops[] = {40, 66, 138, 164, 190, 216};
    for (size_t box = 0; box < std::size(boxes); ++box) {
        ExpectedControl control = Box(InPane(page, name(boxes[box]).c_str(), {36, tops[box], 540, 20}));
        // Set afterwards because the texts come as QStrings, while InPane takes a plain character
        // pointer.
        control.text = texts.at(qsizetype(box));
        add(control);
    }
    add(InPane(page, name("StartPointAutoGainBPMGroupBox").c_str(), {20, 112, 580, 168},
               "StartPoint / AutoGain / BPM"));
    // Indented by 20 pixels against the check boxes, directly under "Save precise BPM", whose
    // field it names.
    add(InPane(page, name("SavePreciseBPMUseFieldStaticText").c_str(), {56, 246, 200, 20},
               "…using this field in iTunes:"));
    add(InPane(page, name("SavePreciseBPMUseFieldPopupMenu").c_str(), {260, 244, 140, 20}));
}

// The page numbers, 0 to 8, are compared with the pane constants in the layout test, so a row with
// a wrong number is looked up in the wrong pane. The order of rows carries no meaning for that
// selection.
std::vector<ExpectedControl> Expected() {
    // The two buttons belong to the window, not to a pane: their bounds are already in window
    // coordinates, with only the toolbar's height added, and kAllPages has them checked along with
    // every pane.
    std::vector<ExpectedControl> rows{
        {QStringLiteral("CancelButton"), ControlRegistry::kNoIndex, kAllPages,
         QRect(448, 500 + kToolbar, 90, 20), QStringLiteral("Cancel")},
        {QStringLiteral("OKButton"), ControlRegistry::kNoIndex, kAllPages, QRect(550, 500 + kToolbar, 90, 20),
         QStringLiteral("OK")},
        // Display
        InPane(0, "DisplayInterfaceDefaultsGroupBox", {20, 114, 580, 110}, "Interface Defaults"),
        InPane(0, "DisplayInterfaceDefaultsPlayModeStaticText", {40, 146, 120, 40}, "Play mode"),
        InPane(0, "DisplayInterfaceDefaultsPlayModePopupMenu", {190, 144, 100, 20}),
        InPane(0, "DisplayInterfaceDefaultsSeparator", {308, 134, 4, 40}),
        InPane(0, "DisplayInterfaceDefaultsTimeModeStaticText", {330, 146, 140, 40}, "Time Display mode"),
        InPane(0, "DisplayInterfaceDefaultsTimeModePopupMenu", {480, 144, 100, 20}),
        Unchecked(InPane(0, "DisplayInterfaceDefaultsPitchLockOnCheckBox", {36, 184, 540, 20},
                         "Pitch Lock is turned on by default")),
        InPane(0, "DisplayFontSizeGroupBox", {20, 14, 580, 80}, "Font size"),
        InPane(0, "DisplayFontSizeSongLoadMenusText", {40, 46, 160, 40}, "Contextual menus"),
        InPane(0, "DisplayFontSizeSongLoadMenusPopupMenu", {190, 44, 100, 20}),
        InPane(0, "DisplayFontSizeSeparator", {308, 34, 4, 40}),
        InPane(0, "DisplayFontSizeSongLibraryText", {330, 46, 160, 40}, "Library"),
        InPane(0, "DisplayFontSizeSongLibraryPopupMenu", {480, 44, 100, 20}),
        // Pitch lock: the group box spans the top, the check box has its line, then the label
        // and its popup.
        InPane(7, "PitchLockPitchLockGroupBox", {20, 14, 580, 100}, "Pitch Lock"),
        Unchecked(InPane(7, "PitchLockUsePitchLockCheckBox", {36, 44, 540, 20}, "Use Pitch Lock")),
        InPane(7, "PitchLockPitchLockQualityStaticText", {40, 76, 140, 20}, "Pitch Lock quality:"),
        InPane(7, "PitchLockPitchLockQualityPopupMenu", {190, 74, 120, 20}),
    };
    // iTunes: the library file's group under the shared two; its text at 11 pixels.
    AddSourceGroups(rows, 1, "iTunes",
                    {"Automatically check for updates in iTunes when launching Quendal",
                     "Prompt before loading iTunes updates", "Save calculated StartPoints to iTunes",
                     "Save calculated AutoGain values to iTunes", "Save calculated BPM values to iTunes",
                     "Save precise BPM values to iTunes"});
    // Keeps the spacing of the groups above: the second one ends at 112 + 168 = 280, and this
    // starts 14 pixels lower.
    rows.push_back(InPane(1, "SongLibraryiTunesInstallationGroupBox", {20, 294, 580, 120},
                          "Use this iTunes XML Library file:"));
    // This text relies on the test setting the library file preference to an empty FolderItem
    // before the window opens.
    ExpectedControl file =
        InPane(1, "SongLibraryiTunesInstallationText", {36, 320, 548, 36}, "(none selected)");
    file.pixelSize = 11;
    rows.push_back(file);
    rows.push_back(Box(InPane(1, "FindXMLLibraryButton", {484, 370, 100, 24}, "Browse…")));
    // iPods: the detection group where the iTunes pane has its file.
    AddSourceGroups(rows, 2, "iPods",
                    {"Automatically check for updates in connected iPods when launching Quendal",
                     "Prompt before loading iPod updates", "Save calculated StartPoints to iPods",
                     "Save calculated AutoGain values to iPods", "Save calculated BPM values to iPods",
                     "Save precise BPM values to iPods"});
    rows.push_back(InPane(2, "SongLibraryiPodDetectGroupBox", {20, 294, 580, 84}, "iPod Detection"));
    rows.push_back(Box(InPane(2, "SongLibraryiPodsDetectWhenConnectedCheckBox", {36, 320, 540, 20},
                              "Detect new iPods when they are connected")));
    // Indented by 20 pixels and narrower by as much, so its right edge stays at 576 like that of
    // the box above.
    rows.push_back(Box(InPane(2, "SongLibraryiPodsImportNewiPodsWhenConnectedCheckBox", {56, 346, 520, 20},
                              "...and automatically import any changes")));
    // Auto gain: the start point pane's shape, five scale labels under 5 to 25.
    for (const ExpectedControl& control : std::initializer_list<ExpectedControl>{
             Box(InPane(3, "AutoGainCalcOnLoadCheckBox", {20, 14, 20, 20})),
             InPane(3, "AutoGainCalcOnLoadStaticText", {40, 14, 560, 20},
                    "Calculate missing AutoGain levels when loading tracks into CD Players"),
             Box(InPane(3, "AutoGainUseAutoGainCheckbox", {20, 54, 20, 20})),
             InPane(3, "AutoGainUseAutoGainStaticText", {40, 54, 560, 20},
                    "Use AutoGain levels to set the channel gain when loading tracks into CD Players"),
             InPane(3, "AutoGainSeparator", {20, 104, 580, 4}),
             InPane(3, "AutoGainOnImportStaticText", {20, 124, 580, 20},
                    "Use this many samples to calculate AutoGain levels:"),
             Box(InPane(3, "AutoGainImportSampleCountSlider", {30, 154, 560, 16})),
             Member(InPane(3, "AutoGainExplanationStaticText", {20, 204, 580, 40},
                           "Use the slider above to specify how many samples should be taken from each "
                           "track to calculate the AutoGain level."),
                    0),
             Member(
                 InPane(3, "AutoGainExplanationStaticText", {20, 254, 580, 40},
                        "Increasing this value will improve the accuracy of AutoGain, but will take longer."),
                 1),
         })
        rows.push_back(control);
    // Written out because the steps are uneven: 136, 136, 137 and 136 pixels. With labels 20 wide,
    // the centres run from 38 to 583, over a slider that spans 30 to 590.
    const int autoGainLefts[] = {28, 164, 300, 437, 573};
    // Index 0 gives "5" and index 4 gives "25".
    for (int index = 0; index < 5; ++index)
        rows.push_back(ScaleLabel(3, "AutoGain5ValStaticText", index, {autoGainLefts[index], 174, 20, 20},
                                  std::to_string(5 * (index + 1)).c_str()));
    // Start point: as its table places it.
    for (const ExpectedControl& control : std::initializer_list<ExpectedControl>{
             Box(InPane(4, "StartPointCalcOnLoadCheckBox", {20, 14, 20, 20})),
             Member(InPane(4, "StartPointCalcOnLoadStaticText", {40, 14, 560, 20},
                           "Find missing StartPoints when loading tracks into CD Players"),
                    0),
             Box(InPane(4, "StartPointUseStartPointCheckbox", {20, 54, 20, 20})),
             Member(
                 InPane(4, "StartPointUseStartPointStaticText", {40, 54, 560, 20},
                        "Use found StartPoints to set the start point when loading tracks into CD Players"),
                 0),
             InPane(4, "StartPointSeparator", {20, 104, 580, 4}),
             InPane(4, "StartPointSamplesStaticText", {20, 124, 580, 20},
                    "Search through this many seconds to find track StartPoints:"),
             Box(InPane(4, "StartPointImportSampleCountSlider", {30, 154, 560, 16})),
             InPane(4, "StartPointSamplesInstructions1StaticText", {20, 204, 580, 40},
                    "Use the slider above to specify how many seconds should be used to find StartPoints."),
             InPane(4, "StartPointSamplesInstructions2StaticText", {20, 254, 580, 40},
                    "Increasing this value will improve the likelihood of finding a StartPoint for some "
                    "tracks but will take longer."),
         })
        rows.push_back(control);
    // Ten labels between the same two ends as the five of AutoGain, so the steps are 60 or 61
    // pixels.
    const int startPointLefts[] = {28, 88, 149, 209, 270, 330, 391, 451, 512, 573};
    // The index counts from 0 and the text from 1, so member 9 reads "10".
    for (int index = 0; index < 10; ++index)
        rows.push_back(ScaleLabel(4, "StartPointValStaticText", index, {startPointLefts[index], 174, 20, 20},
                                  std::to_string(index + 1).c_str()));
    // BPM: three sections, the range on one row.
    for (const ExpectedControl& control : std::initializer_list<ExpectedControl>{
             Box(InPane(5, "BPMCalcOnLoadCheckBox", {20, 14, 20, 20})),
             InPane(5, "BPMCalcOnLoadStaticText", {40, 14, 560, 40},
                    "Find missing BPM values when loading tracks into CD Players"),
             Box(InPane(5, "BPMStopOnEstimateCheckBox", {20, 64, 20, 20})),
             InPane(5, "BPMStopOnEstimateStaticText", {40, 64, 560, 40},
                    "Stop calculating BPM as soon as an initial estimate is available"),
             InPane(5, "BPMSeparator1", {20, 114, 580, 4}),
             InPane(5, "BPMFractionStaticText", {20, 134, 580, 20},
                    "Use this much of the track to calculate the BPM:"),
             Box(InPane(5, "BPMFractionToUseSlider", {30, 164, 560, 16})),
             InPane(5, "BPMFractionInstructions1StaticText", {20, 214, 580, 40},
                    "Use the slider above to specify how much of the track should be used to calculate the "
                    "BPM."),
             InPane(5, "BPMFractionInstructions2StaticText", {20, 264, 580, 40},
                    "Increasing this value will improve the accuracy of the BPM calculation, but will take "
                    "longer."),
             InPane(5, "BPMSeparator2", {20, 314, 580, 4}),
             Box(InPane(5, "BPMKeepWithinThisRangeCheckBox", {20, 334, 20, 20})),
             InPane(5, "BPMKeepWithinThisRangeStaticText", {40, 334, 250, 40},
                    "Keep BPM values within this range:"),
             Box(InPane(5, "BPMLowerValueEditField", {300, 332, 50, 22})),
             ScaleLabel(5, "BPMRangeAndStaticText", ControlRegistry::kNoIndex, {356, 334, 60, 20}, "…and…"),
             Box(InPane(5, "BPMHigherValueEditField", {422, 332, 50, 22})),
         })
        rows.push_back(control);
    // These labels are 40 wide instead of 20, so they start 10 pixels further left to keep the
    // outer centres at 38 and 583. The steps are an even 109.
    const int bpmLefts[] = {18, 127, 236, 345, 454, 563};
    // Gives "50%" to "100%". The top is 184 because this pane's slider lies at 164, 10 pixels
    // lower than in the AutoGain and StartPoint panes; the labels stay 20 below its top.
    for (int index = 0; index < 6; ++index)
        rows.push_back(ScaleLabel(5, "BPMValStaticText", index, {bpmLefts[index], 184, 40, 20},
                                  (std::to_string(50 + 10 * index) + "%").c_str()));
    // Controllers: the heading text and the grid; the two buttons lie right of the pane, only
    // ever drawn into the grid's rows.
    ExpectedControl installed =
        InPane(6, "InstalledControllerPluginsStaticText", {20, 20, 338, 20}, "Installed controller plugins:");
    // Undoes InPane's default: the heading is expected on a single line.
    installed.wraps = false;
    rows.push_back(installed);
    ExpectedControl grid = InPane(6, "ControllersGrid", {20, 52, 580, 378});
    grid.pixelSize = 11;
    rows.push_back(grid);
    // Both left edges, 640 and 760, are beyond the pane's width of 620.
    for (const auto& [name, left, text] : {std::tuple{"OptionsBevelButton", 640, "Options..."},
                                           std::tuple{"WebSiteBevelButton", 760, "Web Site"}}) {
        // The buttons are expected to be hidden and yet enabled, so both flags are stated. Their
        // font is the grid's 11 pixels.
        ExpectedControl button = Box(InPane(6, name, {left, 20, 100, 18}, text));
        button.pixelSize = 11;
        button.enabled = true;
        button.hidden = true;
        rows.push_back(button);
    }
    // EQ: three bands of the same shape, 84 and 80 pixels apart.
    const struct {
        const char* band;
        const char* caption;
        int top;
        // Given in full because these names don't follow the "EQ…Range…" pattern of the band's
        // other controls. The Low band's name also occurs in the Display pane.
        const char* separator;
    } bands[] = {{"Hi", "Hi Range", 14, "DisplayFontSizeSeparator11"},
                 {"Mid", "Mid Range", 98, "DisplayFontSizeSeparator1"},
                 {"Low", "Low Range", 178, "DisplayFontSizeSeparator"}};
    for (const auto& band : bands) {
        // For the band "Hi", "GainPopupMenu" becomes "EQHiRangeGainPopupMenu".
        const auto name = [&band](const char* what) {
            return QStringLiteral("EQ%1Range%2")
                .arg(QLatin1String(band.band), QLatin1String(what))
                .toStdString();
        };
        // Everything in a band is placed from its top: for Mid at 98, the separator lies at 126,
        // the popups at 128 and the labels at 130, two pixels under the popups' top.
        const int top = band.top;
        rows.push_back(InPane(8, name("GroupBox").c_str(), {20, top, 580, 64}, band.caption));
        rows.push_back(
            InPane(8, name("AttenuationStaticText").c_str(), {40, top + 32, 140, 20}, "Attenuation"));
        rows.push_back(InPane(8, name("AttenuationPopupMenu").c_str(), {190, top + 30, 100, 20}));
        rows.push_back(InPane(8, band.separator, {308, top + 28, 4, 20}));
        rows.push_back(InPane(8, name("GainStaticText").c_str(), {330, top + 32, 140, 20}, "Gain"));
        rows.push_back(InPane(8, name("GainPopupMenu").c_str(), {480, top + 30, 100, 20}));
    }
    return rows;
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class GeneralPreferencesLayoutTest : public GeneralPrefsFixture {};

TEST_F(GeneralPreferencesLayoutTest, EveryPaneLiesAsLaidOutUnderTheToolbar) {
    // Set before Open() because the table depends on them: the two Unchecked rows expect these
    // boxes off, and the library file's row expects "(none selected)".
    ModPrefs::PrefsPitchLockUsePitchLock = false;
    ModPrefs::PrefsDisplayInterfaceDefaultsPitchLockOn = false;
    ModPrefs::PrefsSongLibraryiTunesLibraryFolderItem = FolderItem();
    Open();
    // The width is the pane's 620 with 20 on either side. The buttons end at 500 + 20 = 520 under
    // the toolbar, which leaves 20 pixels below them.
    EXPECT_EQ(window->size(), QSize(660, 540 + kToolbar));
    // Equal limits mean the user can't resize the window, which the fixed bounds in the table rely
    // on.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_FALSE(window->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    auto* toolbar = window->findChild<QToolBar*>();
    // An assertion that ends the test, since the pointer is dereferenced next.
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar->geometry(), QRect(0, 0, 660, kToolbar));
    // The origin is the offset InPane adds. If the stack moves, change both, or every pane row
    // will be off by the same amount.
    EXPECT_EQ(window->PaneStack().geometry(), QRect(20, 14 + kToolbar, 620, 470));
    EXPECT_TRUE(window->Controls().Get<QPushButton>(QStringLiteral("OKButton")).isDefault());

    // The window's and one pane's controls in one registry, as the check reads them: two panes
    // have a control named "DisplayFontSizeSeparator".
    const std::vector<ExpectedControl> expected = Expected();
    // The panes are named one by one, so a new pane must be added here as well as to Expected().
    for (int pane :
         {kDisplay, kiTunes, kiPods, kAutoGain, kStartPoint, kBPM, kControllers, kPitchLock, kEQ}) {
        // Puts the pane's number into each failure message from this turn of the loop, since the
        // check itself runs for every pane.
        SCOPED_TRACE(pane);
        // Made anew for each pane, so the equally named separators of Display and EQ never meet in
        // one registry.
        ControlRegistry controls;
        std::vector<ExpectedControl> rows;
        // For the EQ pane this leaves 20 rows: the two window buttons and six for each of the
        // three bands.
        for (const ExpectedControl& row : expected) {
            if (row.page == kAllPages || row.page == pane)
                rows.push_back(row);
        }
        // Taken from the window's own registry. The loop over the pane's rows skips them, as their
        // page is kAllPages.
        for (const char* button : {"CancelButton", "OKButton"})
            controls.Add(window->Controls().Get<QPushButton>(QString::fromLatin1(button)),
                         QString::fromLatin1(button));
        // The cast is to a reference, so a pane of another type throws std::bad_cast instead of
        // giving null.
        const auto& paneControls = dynamic_cast<GeneralPrefsPane&>(window->Pane(pane)).Controls();
        // The rows drive the lookup, by name and index, so members of a control array such as the
        // scale labels are registered one by one.
        for (const ExpectedControl& row : rows) {
            if (row.page == pane)
                controls.Add(paneControls.Get<QWidget>(row.name, row.index), row.name, row.index);
        }
        // Gets the whole window rather than the pane, which is why the rows carry window
        // coordinates.
        WindowLayoutCheck::Check(*window, controls, window->PaneStack(), rows,
                                 QStringLiteral("GeneralPreferencesWindow"));
    }

    // Every toolbar item carries its pane's caption and a picture.
    const QStringList captions{"Display", "iTunes",      "iPods",      "AutoGain", "StartPoint",
                               "BPM",     "Controllers", "Pitch Lock", "EQ"};
    // `captions` is matched by position and needs an entry for each of the kPaneCount items.
    for (int index = 0; index < MacGeneralPreferencesWindow::kPaneCount; ++index) {
        EXPECT_EQ(window->ToolbarItem(index).text(), captions.at(index));
        EXPECT_FALSE(window->ToolbarItem(index).icon().isNull()) << index;
    }
}

TEST_F(GeneralPreferencesLayoutTest, TheControllersGridIsSetUpAsAFixedList) {
    Open();
    // The grid is reached through the concrete pane type; a different pane under kControllers
    // would throw here.
    auto& pane = dynamic_cast<GeneralPrefsDJControllersPane&>(window->Pane(kControllers));
    ControllersGrid& grid = pane.Grid();
    EXPECT_EQ(pane.size(), QSize(620, 470));
    // Checked with an assertion that ends the test, because the loop below reads four columns and
    // four widths.
    ASSERT_EQ(grid.model()->columnCount(), 4);
    // Together 564 pixels, which leaves 16 of the grid's width of 580 beside the columns, where
    // the vertical scroll bar is always shown.
    const int widths[] = {80, 352, 66, 66};
    QHeaderView& headings = *grid.horizontalHeader();
    for (int column = 0; column < 4; ++column) {
        EXPECT_EQ(grid.columnWidth(column), widths[column]) << column;
        // Fixed sections can't be dragged wider or narrower, so the widths above hold while the
        // window is open.
        EXPECT_EQ(headings.sectionResizeMode(column), QHeaderView::Fixed) << column;
    }
    EXPECT_FALSE(headings.isHidden());
    // Clicking, moving and sorting are each switched off separately in Qt, so each is checked:
    // columns and rows keep the order they were given.
    EXPECT_FALSE(headings.sectionsClickable());
    EXPECT_FALSE(headings.sectionsMovable());
    EXPECT_FALSE(headings.isSortIndicatorShown());
    EXPECT_FALSE(grid.isSortingEnabled());
    EXPECT_TRUE(grid.verticalHeader()->isHidden());
    // The height given to rows by default. The header that carries it is hidden but still sets the
    // row heights.
    EXPECT_EQ(grid.verticalHeader()->defaultSectionSize(), 72);
    EXPECT_EQ(grid.verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    EXPECT_FALSE(grid.showGrid());
    EXPECT_EQ(grid.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(grid.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // Together with SelectRows, a click on any cell selects that whole row and drops the earlier
    // selection.
    EXPECT_EQ(grid.selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(grid.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(grid.dragDropMode(), QAbstractItemView::NoDragDrop);
    EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
    // The grid takes the focus by click and by Tab, whereas the two buttons below must not take it
    // at all.
    EXPECT_EQ(grid.focusPolicy(), Qt::StrongFocus);
    for (const char* name : {"OptionsBevelButton", "WebSiteBevelButton"}) {
        const auto& button = pane.Controls().Get<QPushButton>(QString::fromLatin1(name));
        // NoFocus keeps a button out of the Tab order and stops a click on it from moving the
        // focus away from the grid.
        EXPECT_EQ(button.focusPolicy(), Qt::NoFocus) << name;
        EXPECT_FALSE(button.isCheckable()) << name;
    }
}

TEST_F(GeneralPreferencesLayoutTest, ThePopupsCarryTheirRowsAsBuilt) {
    Open();
    // Collects a popup's texts from top to bottom. They are compared as whole lists, so a missing,
    // extra or misplaced row fails as much as a changed text.
    const auto rows = [this](int pane, const char* name) {
        QStringList texts;
        QComboBox& popup = Popup(pane, name);
        for (int row = 0; row < popup.count(); ++row)
            texts << popup.itemText(row);
        return texts;
    };
    // Shared by both font size popups, which must offer the same six sizes.
    const QStringList sizes{"9 px", "10 px", "11 px", "12 px", "13 px", "14 px"};
    EXPECT_EQ(rows(kDisplay, "DisplayFontSizeSongLoadMenusPopupMenu"), sizes);
    EXPECT_EQ(rows(kDisplay, "DisplayFontSizeSongLibraryPopupMenu"), sizes);
    EXPECT_EQ(rows(kDisplay, "DisplayInterfaceDefaultsPlayModePopupMenu"),
              (QStringList{"Single", "Cont", "Loop", "Next"}));
    EXPECT_EQ(rows(kDisplay, "DisplayInterfaceDefaultsTimeModePopupMenu"),
              (QStringList{"Elapsed", "Remain", "T.Elapsed", "T.Remain"}));
    EXPECT_EQ(rows(kPitchLock, "PitchLockPitchLockQualityPopupMenu"),
              (QStringList{"Minimum", "Low", "Medium", "High", "Maximum"}));
    // The EQ pane is sampled: the Low band stands for attenuation and the Hi band for gain. Both
    // lists run upwards, from -20 to -3 dB and from +3 to +12 dB, and neither has a row for 0 dB.
    EXPECT_EQ(rows(kEQ, "EQLowRangeAttenuationPopupMenu"),
              (QStringList{"-20 dB", "-18 dB", "-15 dB", "-12 dB", "-9 dB", "-6 dB", "-3 dB"}));
    EXPECT_EQ(rows(kEQ, "EQHiRangeGainPopupMenu"), (QStringList{"+3 dB", "+6 dB", "+9 dB", "+12 dB"}));
}

} // namespace
