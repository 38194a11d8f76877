/*
 * Opens the preferences window and compares its geometry, captions and popup rows with a table
 * written out here. Expected() builds that table once for the Display, Pitch lock and EQ panes,
 * with positions converted from pane to window coordinates. The layout test then picks the rows of
 * one pane at a time, registers the matching widgets under their object names and hands both to
 * WindowLayoutCheck. The last test reads the popups' texts row by row.
 */
#include "prefs/general/GeneralPrefsFixture.h"
#include "prefs/general/GeneralPrefsToolbarItem.h"
#include "support/qt/WindowLayoutCheck.h"

#include <QPushButton>
#include <QStackedWidget>
#include <QToolBar>

namespace {

using WindowLayoutCheck::ExpectedControl;
using WindowLayoutCheck::kAllPages;

// Added to each expected y in the window, since the buttons and panes lie below the toolbar.
constexpr int kToolbar = MacGeneralPreferencesWindow::kToolbarHeight;

// A control of pane `page` at its place in the pane, which lies at (20, 14) under the toolbar.
ExpectedControl InPane(int page, const char* name, QRect bounds, const char* text = "") {
    // Bounds at (20, 114) in the pane become (40, 128 + kToolbar) in the window; the size stays as
    // it is.
    ExpectedControl control{QString::fromLatin1(name), ControlRegistry::kNoIndex, page,
                            bounds.translated(20, 14 + kToolbar), QString::fromUtf8(text)};
    control.wraps = true;
    return control;
}

// For check boxes: expects the box to be off and takes back the wraps setting made by InPane. The
// layout test turns both preferences off before opening the window so that this holds.
ExpectedControl Unchecked(ExpectedControl control) {
    control.checked = false;
    control.wraps = std::nullopt;
    return control;
}

// The page numbers are pane indices: 0, 7 and 8 must equal kDisplay, kPitchLock and kEQ, or the
// test's filter would leave their rows out. The two buttons belong to the window and not to a
// pane, so their bounds get only the toolbar's height and not the pane's offset.
std::vector<ExpectedControl> Expected() {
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
    // EQ: three bands of the same shape, 84 and 80 pixels apart.
    const struct {
        const char* band;
        const char* caption;
        int top;
        // Spelled out for each band because these names do not follow the pattern of the other EQ
        // controls.
        const char* separator;
    } bands[] = {{"Hi", "Hi Range", 14, "DisplayFontSizeSeparator11"},
                 {"Mid", "Mid Range", 98, "DisplayFontSizeSeparator1"},
                 {"Low", "Low Range", 178, "DisplayFontSizeSeparator"}};
    for (const auto& band : bands) {
        // "Hi" and "GroupBox" give "EQHiRangeGroupBox". The returned string is a temporary, but it
        // lives until the end of the full expression, and InPane has copied the characters by
        // then.
        const auto name = [&band](const char* what) {
            return QStringLiteral("EQ%1Range%2")
                .arg(QLatin1String(band.band), QLatin1String(what))
                .toStdString();
        };
        // The offsets below are from the top of the band. For "Mid", at 98, the labels lie at y
        // 130, the popups at 128 and the separator at 126, all within the pane.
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

class GeneralPreferencesLayoutTest : public GeneralPrefsFixture {};

TEST_F(GeneralPreferencesLayoutTest, EveryPaneLiesAsLaidOutUnderTheToolbar) {
    // Set before Open(), so that the window comes up with both check boxes off, as the Unchecked
    // rows expect.
    ModPrefs::PrefsPitchLockUsePitchLock = false;
    ModPrefs::PrefsDisplayInterfaceDefaultsPitchLockOn = false;
    Open();
    EXPECT_EQ(window->size(), QSize(660, 540 + kToolbar));
    // Equal limits mean that the user cannot resize the window, so the fixed positions stay valid.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_FALSE(window->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    auto* toolbar = window->findChild<QToolBar*>();
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar->geometry(), QRect(0, 0, 660, kToolbar));
    // The origin is the same offset that InPane adds; if the stack moves, both have to change. Its
    // right edge, 20 + 620 = 640, lines up with that of the OK button, 550 + 90.
    EXPECT_EQ(window->PaneStack().geometry(), QRect(20, 14 + kToolbar, 620, 470));
    EXPECT_TRUE(window->Controls().Get<QPushButton>(QStringLiteral("OKButton")).isDefault());

    // The window's and one pane's controls in one registry, as the check reads them: two panes
    // have a control named "DisplayFontSizeSeparator".
    const std::vector<ExpectedControl> expected = Expected();
    for (int pane : {kDisplay, kPitchLock, kEQ}) {
        SCOPED_TRACE(pane);
        ControlRegistry controls;
        std::vector<ExpectedControl> rows;
        for (const ExpectedControl& row : expected) {
            // The buttons' rows are kept for every pane, so Pitch lock is checked with 4 + 2 = 6
            // rows and EQ with 18 + 2 = 20.
            if (row.page == kAllPages || row.page == pane)
                rows.push_back(row);
        }
        // The buttons are not children of a pane, so the search below would not find them.
        for (const char* button : {"CancelButton", "OKButton"})
            controls.Add(window->Controls().Get<QPushButton>(QString::fromLatin1(button)),
                         QString::fromLatin1(button));
        // Only direct children, which leaves out the widgets that a popup creates inside itself.
        for (QWidget* control :
             window->Pane(pane).findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            controls.Add(*control, control->objectName());
        WindowLayoutCheck::Check(*window, controls, window->PaneStack(), rows,
                                 QStringLiteral("GeneralPreferencesWindow"));
    }

    // Every toolbar item carries its pane's caption and a picture.
    const QStringList captions{"Display", "iTunes",      "iPods",      "AutoGain", "StartPoint",
                               "BPM",     "Controllers", "Pitch Lock", "EQ"};
    // The order of the captions is the order of the panes: "Pitch Lock" at 7 and "EQ" at 8 match
    // the page numbers in Expected(). A new pane needs a caption here, or at() runs past the end
    // of the list.
    for (int index = 0; index < MacGeneralPreferencesWindow::kPaneCount; ++index) {
        EXPECT_EQ(window->ToolbarItem(index).text(), captions.at(index));
        EXPECT_FALSE(window->ToolbarItem(index).icon().isNull()) << index;
    }
}

TEST_F(GeneralPreferencesLayoutTest, ThePopupsCarryTheirRowsAsBuilt) {
    Open();
    // Collects the texts from first to last, so a missing, extra or misplaced row makes the
    // comparison fail.
    const auto rows = [this](int pane, const char* name) {
        QStringList texts;
        QComboBox& popup = Popup(pane, name);
        for (int row = 0; row < popup.count(); ++row)
            texts << popup.itemText(row);
        return texts;
    };
    const QStringList sizes{"9 px", "10 px", "11 px", "12 px", "13 px", "14 px"};
    EXPECT_EQ(rows(kDisplay, "DisplayFontSizeSongLoadMenusPopupMenu"), sizes);
    EXPECT_EQ(rows(kDisplay, "DisplayFontSizeSongLibraryPopupMenu"), sizes);
    EXPECT_EQ(rows(kDisplay, "DisplayInterfaceDefaultsPlayModePopupMenu"),
              (QStringList{"Single", "Cont", "Loop", "Next"}));
    EXPECT_EQ(rows(kDisplay, "DisplayInterfaceDefaultsTimeModePopupMenu"),
              (QStringList{"Elapsed", "Remain", "T.Elapsed", "T.Remain"}));
    EXPECT_EQ(rows(kPitchLock, "PitchLockPitchLockQualityPopupMenu"),
              (QStringList{"Minimum", "Low", "Medium", "High", "Maximum"}));
    // One attenuation popup and one gain popup are read, from different bands; the other EQ popups
    // are checked only for their place.
    EXPECT_EQ(rows(kEQ, "EQLowRangeAttenuationPopupMenu"),
              (QStringList{"-20 dB", "-18 dB", "-15 dB", "-12 dB", "-9 dB", "-6 dB", "-3 dB"}));
    EXPECT_EQ(rows(kEQ, "EQHiRangeGainPopupMenu"), (QStringList{"+3 dB", "+6 dB", "+9 dB", "+12 dB"}));
}

} // namespace
