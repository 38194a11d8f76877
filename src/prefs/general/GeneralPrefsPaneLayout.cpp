/*
 * Holds the control tables of the display, pitch lock and EQ panes and turns such a table into
 * live widgets. An accessor hands out a table as a span, and Build walks it once: NewControl makes
 * the widget for a row, then Build gives it its name, bounds and font and registers it. The tables
 * refer to texts and popup rows through function pointers, so these are fetched when a pane is
 * built and not when the table is set up.
 */
#include "prefs/general/GeneralPrefsPaneLayout.h"

#include "controls/StaticText.h"
#include "texts/ModLocalisation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>

#include <array>

namespace GeneralPrefsPaneLayout {

namespace {

using namespace ModLocalisation;

// Fixed texts of the layout, not localised.
QStringList FontSizes() {
    // The display table preselects a row by position: index 2 is "11 px", so a size added before
    // it shifts the default.
    return {QStringLiteral("9 px"),  QStringLiteral("10 px"), QStringLiteral("11 px"),
            QStringLiteral("12 px"), QStringLiteral("13 px"), QStringLiteral("14 px")};
}
QStringList PlayModes() {
    // Row 0, "Single", is the one selected as built.
    return {QStringLiteral("Single"), QStringLiteral("Cont"), QStringLiteral("Loop"), QStringLiteral("Next")};
}
QStringList TimeModes() {
    return {QStringLiteral("Elapsed"), QStringLiteral("Remain"), QStringLiteral("T.Elapsed"),
            QStringLiteral("T.Remain")};
}
QStringList Attenuations() {
    // The rows run from the strongest cut to the weakest; the EQ table selects index 0, which is
    // "-20 dB".
    return {QStringLiteral("-20 dB"), QStringLiteral("-18 dB"), QStringLiteral("-15 dB"),
            QStringLiteral("-12 dB"), QStringLiteral("-9 dB"),  QStringLiteral("-6 dB"),
            QStringLiteral("-3 dB")};
}
QStringList Gains() {
    // The EQ table selects index 1 here, which is "+6 dB".
    return {QStringLiteral("+3 dB"), QStringLiteral("+6 dB"), QStringLiteral("+9 dB"),
            QStringLiteral("+12 dB")};
}

// clang-format off
const std::array kDisplayPane{
    Control{"DisplayInterfaceDefaultsGroupBox", Kind::GroupBox, QRect(20, 114, 580, 110), &Text_Prefs_DisplayInterfaceDefaults},
    Control{"DisplayInterfaceDefaultsPlayModeStaticText", Kind::StaticText, QRect(40, 146, 120, 40), &Text_Prefs_DisplayPlayMode},
    Control{"DisplayInterfaceDefaultsPlayModePopupMenu", Kind::PopupMenu, QRect(190, 144, 100, 20), nullptr, &PlayModes, 0},
    Control{"DisplayInterfaceDefaultsSeparator", Kind::Separator, QRect(308, 134, 4, 40)},
    Control{"DisplayInterfaceDefaultsTimeModeStaticText", Kind::StaticText, QRect(330, 146, 140, 40), &Text_Prefs_DisplayTimeMode},
    Control{"DisplayInterfaceDefaultsTimeModePopupMenu", Kind::PopupMenu, QRect(480, 144, 100, 20), nullptr, &TimeModes, 0},
    Control{"DisplayInterfaceDefaultsPitchLockOnCheckBox", Kind::CheckBox, QRect(36, 184, 540, 20), &Text_Prefs_DisplayPitchLockIsTurnedOnByDefault},
    Control{"DisplayFontSizeGroupBox", Kind::GroupBox, QRect(20, 14, 580, 80), &Text_Prefs_DisplayFontSize},
    Control{"DisplayFontSizeSongLoadMenusText", Kind::StaticText, QRect(40, 46, 160, 40), &Text_Prefs_DisplayContextualMenus},
    Control{"DisplayFontSizeSongLoadMenusPopupMenu", Kind::PopupMenu, QRect(190, 44, 100, 20), nullptr, &FontSizes, 2},
    Control{"DisplayFontSizeSeparator", Kind::Separator, QRect(308, 34, 4, 40)},
    Control{"DisplayFontSizeSongLibraryText", Kind::StaticText, QRect(330, 46, 160, 40), &Text_Prefs_DisplayLibrary},
    Control{"DisplayFontSizeSongLibraryPopupMenu", Kind::PopupMenu, QRect(480, 44, 100, 20), nullptr, &FontSizes, 2},
};

// The group box spans the top of the pane; the check box has a line of its own in it, the
// label and its popup share the next line.
const std::array kPitchLockPane{
    Control{"PitchLockPitchLockGroupBox", Kind::GroupBox, QRect(20, 14, 580, 100), &Text_Prefs_PitchLock},
    Control{"PitchLockUsePitchLockCheckBox", Kind::CheckBox, QRect(36, 44, 540, 20), &Text_Prefs_PitchLockUsePitchLock},
    Control{"PitchLockPitchLockQualityStaticText", Kind::StaticText, QRect(40, 76, 140, 20), &Text_Prefs_PitchLockPitchLockQuality},
    Control{"PitchLockPitchLockQualityPopupMenu", Kind::PopupMenu, QRect(190, 74, 120, 20)},
};

// The three ranges repeat the same six rows. Measured from the top of its group box, the separator
// is 28 pixels down, the popups 30 and the labels 32: for the mid range 98 gives 126, 128 and 130.
// One separator name also occurs in the display table; each pane has a registry of its own, so the
// two do not meet.
const std::array kEQPane{
    Control{"EQHiRangeGroupBox", Kind::GroupBox, QRect(20, 14, 580, 64), &Text_Prefs_EQHiRange},
    Control{"EQHiRangeAttenuationStaticText", Kind::StaticText, QRect(40, 46, 140, 20), &Text_Prefs_EQAttenuation},
    Control{"EQHiRangeAttenuationPopupMenu", Kind::PopupMenu, QRect(190, 44, 100, 20), nullptr, &Attenuations, 0},
    Control{"DisplayFontSizeSeparator11", Kind::Separator, QRect(308, 42, 4, 20)},
    Control{"EQHiRangeGainStaticText", Kind::StaticText, QRect(330, 46, 140, 20), &Text_Prefs_EQGain},
    Control{"EQHiRangeGainPopupMenu", Kind::PopupMenu, QRect(480, 44, 100, 20), nullptr, &Gains, 1},
    Control{"EQMidRangeGroupBox", Kind::GroupBox, QRect(20, 98, 580, 64), &Text_Prefs_EQMidRange},
    Control{"EQMidRangeAttenuationStaticText", Kind::StaticText, QRect(40, 130, 140, 20), &Text_Prefs_EQAttenuation},
    Control{"EQMidRangeAttenuationPopupMenu", Kind::PopupMenu, QRect(190, 128, 100, 20), nullptr, &Attenuations, 0},
    Control{"DisplayFontSizeSeparator1", Kind::Separator, QRect(308, 126, 4, 20)},
    Control{"EQMidRangeGainStaticText", Kind::StaticText, QRect(330, 130, 140, 20), &Text_Prefs_EQGain},
    Control{"EQMidRangeGainPopupMenu", Kind::PopupMenu, QRect(480, 128, 100, 20), nullptr, &Gains, 1},
    Control{"EQLowRangeGroupBox", Kind::GroupBox, QRect(20, 178, 580, 64), &Text_Prefs_EQLowRange},
    Control{"EQLowRangeAttenuationStaticText", Kind::StaticText, QRect(40, 210, 140, 20), &Text_Prefs_EQAttenuation},
    Control{"EQLowRangeAttenuationPopupMenu", Kind::PopupMenu, QRect(190, 208, 100, 20), nullptr, &Attenuations, 0},
    Control{"DisplayFontSizeSeparator", Kind::Separator, QRect(308, 206, 4, 20)},
    Control{"EQLowRangeGainStaticText", Kind::StaticText, QRect(330, 210, 140, 20), &Text_Prefs_EQGain},
    Control{"EQLowRangeGainPopupMenu", Kind::PopupMenu, QRect(480, 208, 100, 20), nullptr, &Gains, 1},
};
// clang-format on

QWidget* NewControl(const Control& row, QWidget& pane) {
    // Rows without a text function get an empty string; a null function pointer must not be
    // called.
    const QString text = row.text != nullptr ? row.text() : QString();
    switch (row.kind) {
    case Kind::GroupBox:
        return new QGroupBox(text, &pane);
    case Kind::StaticText: {
        auto* label = new StaticText(&pane);
        label->SetText(text);
        // Some labels are 40 pixels high to leave room for a wrapped second line. Aligning to the
        // top keeps the first line level with the popup beside it, however many lines the
        // translation needs.
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setWordWrap(true);
        QPalette palette = label->palette();
        // The text is black whatever the desktop theme's palette says; the other colours of the
        // palette stay.
        palette.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(palette);
        return label;
    }
    case Kind::PopupMenu: {
        auto* popup = new QComboBox(&pane);
        if (row.rows != nullptr)
            popup->addItems(row.rows());
        // Must follow addItems, because Qt selects row 0 by itself when the first rows enter an
        // empty popup. A popup without rows keeps -1, no selection, until its pane fills it.
        popup->setCurrentIndex(row.selectedRow);
        return popup;
    }
    case Kind::Separator: {
        auto* line = new QFrame(&pane);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        return line;
    }
    case Kind::CheckBox:
        return new QCheckBox(text, &pane);
    }
    // All five kinds return above. Build counts on a widget for each row, so a new Kind needs its
    // own case.
    return nullptr;
}

} // namespace

// The span points into the constant table, which lasts as long as the program, so callers may keep
// it.
std::span<const Control> DisplayPane() {
    return kDisplayPane;
}

std::span<const Control> PitchLockPane() {
    return kPitchLockPane;
}

std::span<const Control> EQPane() {
    return kEQPane;
}

// Run this before the pane is shown: Qt leaves children added to a visible widget hidden until
// they are shown, and nothing here shows them.
void Build(QWidget& pane, ControlRegistry& controls, std::span<const Control> rows) {
    for (const Control& row : rows) {
        // The pane becomes the Qt parent and deletes the control with itself.
        QWidget* control = NewControl(row, pane);
        control->setObjectName(QString::fromLatin1(row.name));
        control->setGeometry(row.bounds);
        // Changes a copy of the control's own font, so family and weight stay. The size is in
        // pixels to match the pixel bounds, independent of screen resolution.
        QFont font = control->font();
        font.setPixelSize(kTextSize);
        control->setFont(font);
        controls.Add(*control, QString::fromLatin1(row.name));
    }
}

} // namespace GeneralPrefsPaneLayout
