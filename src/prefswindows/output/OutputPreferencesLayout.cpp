/*
 * Keeps the window's controls in one constant table and hands it out as a read-only view, from
 * which the window creates its widgets row by row. Each row stores a pointer to a text function
 * instead of the text, so the wording is fetched when the control is built and not when the table
 * is. The window later finds controls by the name and index given here, as strings the compiler
 * cannot check, so a renamed row needs the same change in the window code. The kind must also fit
 * the widget class asked for there.
 */
#include "prefswindows/output/OutputPreferencesLayout.h"

#include "controls/ControlRegistry.h"
#include "texts/ModLocalisation.h"

#include <array>

namespace OutputPreferencesLayout {

namespace {

using namespace ModLocalisation;

// Rows with a number instead of this share their name with others and are told apart by it. Some
// numbers carry meaning: page p owns BulletText 2 * p and 2 * p + 1, so page 3 has 6 and 7, and
// the window uses that formula to clear a bullet. The numbered channel popups count from 1 because
// the same number picks their saved channel. PrefsExplainText numbers follow no order in the
// table, so look through all pages before giving a new row a number.
constexpr int kNoIndex = ControlRegistry::kNoIndex;

// clang-format off
const std::array kControls{
    Control{"ModeShouldBeUsedIfStaticText", 0, Kind::StaticText, 0, QRect(40, 60, 580, 20), &Text_Out_MonoMixerUsedIf},
    Control{"BulletText", 0, Kind::Bullet, 0, QRect(40, 85, 10, 20), nullptr},
    Control{"ShouldBeUsedIfStaticText", 0, Kind::StaticText, 0, QRect(55, 85, 745, 20), &Text_Out_MonoMixerUsedIfBullet1},
    Control{"BulletText", 1, Kind::Bullet, 0, QRect(40, 100, 10, 20), nullptr},
    Control{"ShouldBeUsedIfStaticText", 1, Kind::StaticText, 0, QRect(55, 100, 745, 20), &Text_Out_MonoMixerUsedIfBullet2},
    Control{"PrefGroupBox1", 0, Kind::GroupBox, 0, QRect(40, 130, 370, 190), &Text_OutputDevice},
    Control{"PrefsExplainText", 12, Kind::StaticText, 0, QRect(60, 160, 330, 50), &Text_Out_MonoMixer1},
    Control{"Mode1StereoOutputDevicePopupMenu", kNoIndex, Kind::DevicePopup, 0, QRect(60, 220, 330, 20), nullptr},
    Control{"PrefsExplainText", 13, Kind::StaticText, 0, QRect(60, 260, 330, 40), &Text_Out_MonoMixer3},
    Control{"PrefGroupBox1", 1, Kind::GroupBox, 0, QRect(430, 130, 370, 130), &Text_Out_MasterChannel},
    Control{"PrefsExplainText", 5, Kind::StaticText, 0, QRect(450, 160, 330, 50), &Text_Out_MonoMixer2},
    Control{"Mode1MasterOutputChannelPopupMenu", kNoIndex, Kind::MonoChannelPopup, 0, QRect(450, 220, 330, 20), nullptr},
    Control{"PrefGroupBox1", 2, Kind::GroupBox, 0, QRect(430, 280, 370, 130), &Text_Out_CueChannel},
    Control{"PrefsExplainText", 11, Kind::StaticText, 0, QRect(450, 310, 330, 50), &Text_Out_MonoMixer4},
    Control{"Mode1CueOutputChannelPopupMenu", kNoIndex, Kind::MonoChannelPopup, 0, QRect(450, 370, 330, 20), nullptr},
    Control{"ModeShouldBeUsedIfStaticText", 1, Kind::StaticText, 1, QRect(40, 60, 580, 20), &Text_Out_MonoThruUsedIf},
    Control{"BulletText", 2, Kind::Bullet, 1, QRect(40, 85, 10, 20), nullptr},
    Control{"ShouldBeUsedIfStaticText", 2, Kind::StaticText, 1, QRect(55, 85, 745, 20), &Text_Out_MonoThruUsedIfBullet1},
    Control{"BulletText", 3, Kind::Bullet, 1, QRect(40, 100, 10, 20), nullptr},
    Control{"ShouldBeUsedIfStaticText", 3, Kind::StaticText, 1, QRect(55, 100, 745, 20), &Text_Out_MonoThruUsedIfBullet2},
    Control{"PrefGroupBox2", 0, Kind::GroupBox, 1, QRect(40, 130, 370, 190), &Text_OutputDevice},
    Control{"PrefsExplainText", 2, Kind::StaticText, 1, QRect(60, 160, 330, 50), &Text_Out_MonoThru1},
    Control{"Mode2StereoOutputDevicePopupMenu", kNoIndex, Kind::DevicePopup, 1, QRect(60, 220, 330, 20), nullptr},
    Control{"PrefsExplainText", 14, Kind::StaticText, 1, QRect(60, 260, 330, 40), &Text_Out_MonoThru2},
    Control{"PrefGroupBox2", 1, Kind::GroupBox, 1, QRect(430, 130, 370, 130), &Text_CDPlayers1and3},
    Control{"PrefsExplainText", 15, Kind::StaticText, 1, QRect(450, 160, 330, 50), &Text_Out_MonoThru3},
    Control{"Mode2CDPlayerChannelPopupMenu", 1, Kind::MonoChannelPopup, 1, QRect(450, 220, 330, 20), nullptr},
    Control{"PrefGroupBox2", 2, Kind::GroupBox, 1, QRect(430, 280, 370, 130), &Text_CDPlayers2and4},
    Control{"PrefsExplainText", 16, Kind::StaticText, 1, QRect(450, 310, 330, 50), &Text_Out_MonoThru4},
    Control{"Mode2CDPlayerChannelPopupMenu", 2, Kind::MonoChannelPopup, 1, QRect(450, 370, 330, 20), nullptr},
    Control{"ModeShouldBeUsedIfStaticText", 2, Kind::StaticText, 2, QRect(40, 60, 580, 20), &Text_Out_DualMixerUsedIf},
    Control{"BulletText", 4, Kind::Bullet, 2, QRect(40, 85, 10, 20), nullptr},
    Control{"ShouldBeUsedIfStaticText", 4, Kind::StaticText, 2, QRect(55, 85, 745, 20), &Text_Out_DualMixerUsedIfBullet1},
    Control{"BulletText", 5, Kind::Bullet, 2, QRect(40, 100, 10, 20), nullptr},
    Control{"ShouldBeUsedIfStaticText", 5, Kind::StaticText, 2, QRect(55, 100, 745, 20), &Text_Out_DualMixerUsedIfBullet2},
    Control{"PrefGroupBox3", 1, Kind::GroupBox, 2, QRect(40, 130, 370, 190), &Text_Out_MasterOutputDevice},
    Control{"PrefsExplainText", 3, Kind::StaticText, 2, QRect(60, 160, 330, 50), &Text_Out_DualMixer1},
    Control{"Mode3MasterOutputDevicePopupMenu", kNoIndex, Kind::DevicePopup, 2, QRect(60, 220, 240, 20), nullptr},
    Control{"Mode3MasterOutputChannelPopupMenu", kNoIndex, Kind::PairChannelPopup, 2, QRect(310, 220, 80, 20), nullptr},
    Control{"PrefsExplainText", 4, Kind::StaticText, 2, QRect(60, 260, 330, 40), &Text_Out_DualMixer2},
    Control{"PrefGroupBox3", 2, Kind::GroupBox, 2, QRect(430, 130, 370, 190), &Text_Out_CueOutputDevice},
    Control{"PrefsExplainText", 0, Kind::StaticText, 2, QRect(450, 160, 330, 50), &Text_Out_DualMixer3},
    Control{"Mode3CueOutputDevicePopupMenu", kNoIndex, Kind::DevicePopup, 2, QRect(450, 220, 240, 20), nullptr},
    Control{"Mode3CueOutputChannelPopupMenu", kNoIndex, Kind::PairChannelPopup, 2, QRect(700, 220, 80, 20), nullptr},
    Control{"PrefsExplainText", 6, Kind::StaticText, 2, QRect(450, 260, 330, 40), &Text_Out_DualMixer4},
    Control{"ModeShouldBeUsedIfStaticText", 3, Kind::StaticText, 3, QRect(40, 60, 580, 20), &Text_Out_MultiThruUsedIf},
    Control{"BulletText", 6, Kind::Bullet, 3, QRect(40, 85, 10, 20), nullptr},
    Control{"ShouldBeUsedIfStaticText", 6, Kind::StaticText, 3, QRect(55, 85, 745, 20), &Text_Out_MultiThruUsedIfBullet1},
    Control{"BulletText", 7, Kind::Bullet, 3, QRect(40, 100, 10, 20), nullptr},
    Control{"ShouldBeUsedIfStaticText", 7, Kind::StaticText, 3, QRect(55, 100, 745, 20), &Text_Out_MultiThruUsedIfBullet2},
    Control{"PrefGroupBox4", 1, Kind::GroupBox, 3, QRect(40, 130, 370, 130), &Text_Out_CDPlayer1OutputDevice},
    Control{"PrefsExplainText", 7, Kind::StaticText, 3, QRect(60, 160, 330, 50), &Text_Out_CDPlayer1Description},
    Control{"Mode4CDPlayerOutputDevicePopupMenu", 1, Kind::DevicePopup, 3, QRect(60, 220, 240, 20), nullptr},
    Control{"Mode4CDPlayerOutputChannelPopupMenu", 1, Kind::PairChannelPopup, 3, QRect(310, 220, 80, 20), nullptr},
    Control{"PrefGroupBox4", 2, Kind::GroupBox, 3, QRect(430, 130, 370, 130), &Text_Out_CDPlayer2OutputDevice},
    Control{"PrefsExplainText", 8, Kind::StaticText, 3, QRect(450, 160, 330, 50), &Text_Out_CDPlayer2Description},
    Control{"Mode4CDPlayerOutputDevicePopupMenu", 2, Kind::DevicePopup, 3, QRect(450, 220, 240, 20), nullptr},
    Control{"Mode4CDPlayerOutputChannelPopupMenu", 2, Kind::PairChannelPopup, 3, QRect(700, 220, 80, 20), nullptr},
    Control{"PrefGroupBox4", 3, Kind::GroupBox, 3, QRect(40, 280, 370, 130), &Text_Out_CDPlayer3OutputDevice},
    Control{"PrefsExplainText", 9, Kind::StaticText, 3, QRect(60, 310, 330, 50), &Text_Out_CDPlayer3Description},
    Control{"Mode4CDPlayerOutputDevicePopupMenu", 3, Kind::DevicePopup, 3, QRect(60, 370, 240, 20), nullptr},
    Control{"Mode4CDPlayerOutputChannelPopupMenu", 3, Kind::PairChannelPopup, 3, QRect(310, 370, 80, 20), nullptr},
    Control{"PrefGroupBox4", 4, Kind::GroupBox, 3, QRect(430, 280, 370, 130), &Text_Out_CDPlayer4OutputDevice},
    Control{"PrefsExplainText", 10, Kind::StaticText, 3, QRect(450, 310, 330, 50), &Text_Out_CDPlayer4Description},
    Control{"Mode4CDPlayerOutputDevicePopupMenu", 4, Kind::DevicePopup, 3, QRect(450, 370, 240, 20), nullptr},
    Control{"Mode4CDPlayerOutputChannelPopupMenu", 4, Kind::PairChannelPopup, 3, QRect(700, 370, 80, 20), nullptr},
    Control{"CurrentlySelectedText", kNoIndex, Kind::OneLineText, kNoPage, QRect(20, 450, 600, 20), &Text_Out_CurrentlySelected},
    Control{"CancelButton", kNoIndex, Kind::PushButton, kNoPage, QRect(628, 450, 90, 20), &Text_Cancel},
    Control{"OKButton", kNoIndex, Kind::PushButton, kNoPage, QRect(730, 450, 90, 20), &Text_OK},
};
// clang-format on

} // namespace

// The span refers to the table itself, which lasts as long as the program, so callers may keep
// pointers to its rows. The array takes its length from its rows, so adding one needs no count
// changed. New bounds have to fit the tab panel, which covers 20 to 820 across and 14 to 434 down:
// page rows end at 800 (430 + 370) and 410 (280 + 130), and the rows without a page start at 450,
// below it. Where a device and a channel popup share a line, 240 + 10 + 80 fills the 330 pixels a
// single popup takes.
std::span<const Control> Controls() {
    return kControls;
}

} // namespace OutputPreferencesLayout
