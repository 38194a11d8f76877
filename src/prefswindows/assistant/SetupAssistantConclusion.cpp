// The setup assistant's conclusion: the output decision, the settings it makes in memory
// with the two summaries that show them, and storing them when the user presses Done.
#include "audio/ModOutputs.h"
#include "controls/StaticText.h"
#include "controls/popup/ReturnSelectedRowTagPopupMenu.h"
#include "prefs/EasyPrefs.h"
#include "prefs/ModPrefs.h"
#include "prefswindows/assistant/SetupAssistantWindow.h"
#include "texts/ModLocalisation.h"

#include <QAbstractButton>

#include <array>

namespace {

using namespace ModLocalisation;

// A summary's height is this times its number of lines, so four lines take 68 pixels.
constexpr int kLineHeight = 17;          // pixels per summary line
constexpr int kGapBetweenSummaries = 40; // pixels
// Decks are numbered 1 to 4. That number indexes the per-deck settings directly, while the local
// arrays of deck names start at 0 and need deck - 1.
constexpr int kConclusionDecks = 4;

QString Line(const QString& text) {
    return QStringLiteral("\u2022 ") + text;
}

QString SubLine(const QString& text) {
    return QStringLiteral("    \u2022 ") + text;
}

// Label "A", device "B" and channel "C" give an indented bullet followed by "A: B (C)".
QString OutputLine(const QString& label, const QString& device, const QString& channel) {
    return SubLine(label + QStringLiteral(": ") + device + QStringLiteral(" (") + channel +
                   QStringLiteral(")"));
}

// A popup without a selection leaves the setting as it was: an empty device or a made-up
// channel would be worse than the last one chosen.
void TakeTag(const ReturnSelectedRowTagPopupMenu& popup, QString& setting) {
    if (const std::optional<QString> tag = popup.SelectedStringValue())
        setting = *tag;
}

void TakeNumber(const ReturnSelectedRowTagPopupMenu& popup, int& setting) {
    if (const std::optional<int> number = popup.SelectedNumberValue())
        setting = *number;
}

void SetTop(QWidget& control, int top) {
    control.move(control.x(), top);
}

void SetHeight(QWidget& control, int height) {
    control.resize(control.width(), height);
}

} // namespace

// Takes the answers into the settings in memory and stacks the page from top to bottom. Each block
// is placed from the one above it, so the order counts: the output summary gets its height first,
// then its how-to text moves below it, then the general summary, then the last how-to text. With
// four output lines the first how-to text starts 68 pixels below the top of its summary, and the
// general summary 40 pixels below that.
void SetupAssistantWindow::WriteConclusionTextAndSetPreferences() {
    const auto text = [this](const char* name) -> StaticText& {
        return controls_.Get<StaticText>(QString::fromLatin1(name));
    };
    const QStringList outputs = SetOutputPreferences();
    StaticText& outputSummary = text("ConclusionChangesOutputPrefsStaticText");
    SetHeight(outputSummary, kLineHeight * int(outputs.size()));
    SetFittedText("ConclusionChangesOutputPrefsStaticText", outputs.join(u'\r'));
    StaticText& outputHowTo = text("ConclusionChangesOutputPrefsHowToChangeStaticText");
    SetTop(outputHowTo, outputSummary.y() + outputSummary.height());
    StaticText& generalSummary = text("ConclusionChangesGeneralPrefsStaticText");
    SetTop(generalSummary, outputHowTo.y() + kGapBetweenSummaries);

    const QStringList general = SetGeneralPreferences();
    SetHeight(generalSummary, kLineHeight * int(general.size()));
    SetFittedText("ConclusionChangesGeneralPrefsStaticText", general.join(u'\r'));
    SetTop(text("ConclusionChangesGeneralPrefsHowToChangeStaticText"),
           generalSummary.y() + generalSummary.height());
}

// Two answers decide the output mode. With a single stereo device the internal mixer gives mode 1
// and an external one mode 2; otherwise they give 3 and 4. Only the settings of the chosen mode
// change, and the returned lines describe them for the summary.
QStringList SetupAssistantWindow::SetOutputPreferences() {
    const bool internalMixer = FirstChoice("MixerOptionsUseWhichMixerRadioButton");
    QStringList lines{Line(internalMixer ? Text_Assistant_MixerOptions_UseQuendalsOnScreenSoftwareMixer()
                                         : Text_Assistant_MixerOptions_UseAnExternalHardwareMixer()),
                      Line(Text_Assistant_Conclusion_UseThisOutputSetup())};
    // Controls that exist once are found without an index; the mode 4 popups share a name and need
    // their deck number.
    const auto popup = [this](const char* name, int index = ControlRegistry::kNoIndex) -> auto& {
        return controls_.Get<ReturnSelectedRowTagPopupMenu>(QString::fromLatin1(name), index);
    };
    if (OnlyOneStereoDeviceAvailable()) {
        // The one device's first two channels: channel 0 heard as left, 1 as right.
        const std::shared_ptr<GenericAudioDevice> device =
            ModOutputs::GetOutputDevice(CountedDevices().front());
        const QString name = device->LocalisedName;
        if (internalMixer) {
            // One stereo device serves as two mono outputs: the master goes to channel 0 and the
            // cue to channel 1, which the summary calls left and right.
            ModOutputs::Mode1StereoOutputDeviceUniqueID = device->UniqueID();
            ModOutputs::Mode1MasterOutputChannel = 0;
            ModOutputs::Mode1CueOutputChannel = 1;
            ModOutputs::OutputMode = 1;
            lines << OutputLine(Text_Out_MasterChannel(), name, Text_Left())
                  << OutputLine(Text_Out_CueChannel(), name, Text_Right());
            return lines;
        }
        ModOutputs::Mode2StereoOutputDeviceUniqueID = device->UniqueID();
        const std::array<QString (*)(), kConclusionDecks> decks{Text_CDPlayer1, Text_CDPlayer2,
                                                                Text_CDPlayer3, Text_CDPlayer4};
        for (int deck = 1; deck <= kConclusionDecks; ++deck) {
            // Odd decks go left and even decks right: decks 1 and 3 get channel 0, decks 2 and 4
            // channel 1.
            const bool left = deck % 2 == 1;
            ModOutputs::Mode2CDPlayerChannel.at(size_t(deck)) = left ? 0 : 1;
            lines << OutputLine(decks.at(size_t(deck - 1))(), name, left ? Text_Left() : Text_Right());
        }
        ModOutputs::OutputMode = 2;
        return lines;
    }
    if (internalMixer) {
        const auto& masterDevice = popup("Mode3MasterOutputDevicePopupMenu");
        const auto& masterChannel = popup("Mode3MasterOutputChannelPopupMenu");
        const auto& cueDevice = popup("Mode3CueOutputDevicePopupMenu");
        const auto& cueChannel = popup("Mode3CueOutputChannelPopupMenu");
        // The settings take the tags of the selected rows, while the summary shows the rows'
        // visible texts.
        TakeTag(masterDevice, ModOutputs::Mode3MasterOutputDeviceUniqueID);
        TakeNumber(masterChannel, ModOutputs::Mode3MasterOutputChannel);
        TakeTag(cueDevice, ModOutputs::Mode3CueOutputDeviceUniqueID);
        TakeNumber(cueChannel, ModOutputs::Mode3CueOutputChannel);
        ModOutputs::OutputMode = 3;
        lines << OutputLine(Text_Out_MasterOutputDevice(), masterDevice.currentText(),
                            masterChannel.currentText())
              << OutputLine(Text_Out_CueOutputDevice(), cueDevice.currentText(), cueChannel.currentText());
        return lines;
    }
    const std::array<QString (*)(), kConclusionDecks> decks{Text_CDPlayer1, Text_CDPlayer2, Text_CDPlayer3,
                                                            Text_CDPlayer4};
    for (int deck = 1; deck <= kConclusionDecks; ++deck) {
        const auto& device = popup("Mode4CDPlayerOutputDevicePopupMenu", deck);
        const auto& channel = popup("Mode4CDPlayerOutputChannelPopupMenu", deck);
        TakeTag(device, ModOutputs::Mode4CDPlayerOutputDeviceUniqueID.at(size_t(deck)));
        TakeNumber(channel, ModOutputs::Mode4CDPlayerOutputChannel.at(size_t(deck)));
        lines << OutputLine(decks.at(size_t(deck - 1))(), device.currentText(), channel.currentText());
    }
    // WriteAssistantPrefsToPrefsFile later reads this mode to choose which group of output
    // settings to store.
    ModOutputs::OutputMode = 4;
    return lines;
}

// The control's name is put together from its parts: "iTunesIntegration" with "BPM" finds
// "iTunesIntegrationBPMCheckBox". The names in the window's layout must keep this pattern.
bool SetupAssistantWindow::ValueTicked(const QString& source, const char* value) const {
    return controls_.Get<QAbstractButton>(source + QString::fromLatin1(value) + QStringLiteral("CheckBox"))
        .isChecked();
}

// Lists the ticked values in a fixed order, separated by commas. Precise BPM comes last, with the
// chosen field in brackets after it. With no box ticked the result is empty, but valueSaving asks
// for it only when at least one is.
QString SetupAssistantWindow::ValueList(const QString& source) const {
    const auto ticked = [&](const char* value) { return ValueTicked(source, value); };
    QStringList items;
    if (ticked("AutoGain"))
        items << Text_Prefs_AutoGain();
    if (ticked("StartPoint"))
        items << Text_Prefs_StartPoint();
    if (ticked("BPM"))
        items << Text_Prefs_BPM();
    if (ticked("PreciseBPM")) {
        const auto& field =
            controls_.Get<ReturnSelectedRowTagPopupMenu>(source + QStringLiteral("PreciseBPMPopupMenu"));
        items << Text_PreciseBPM() + QStringLiteral(" (") + field.currentText() + QStringLiteral(")");
    }
    return items.join(QStringLiteral(", "));
}

QStringList SetupAssistantWindow::SetGeneralPreferences() {
    QStringList lines;
    // The advice alone decides here, and both branches set the quality as well, so no earlier
    // value of it survives the assistant.
    if (AdviseUsingPitchLock) {
        lines << Line(Text_Assistant_PitchLock_PitchLockOn());
        ModPrefs::PrefsPitchLockUsePitchLock = true;
        ModPrefs::PrefsPitchLockPitchLockQuality = 3; // Medium
    } else {
        lines << Line(Text_Assistant_PitchLock_PitchLockOff());
        ModPrefs::PrefsPitchLockUsePitchLock = false;
        ModPrefs::PrefsPitchLockPitchLockQuality = 2; // Low
    }

    // One source's value saving: on with the yes answer and at least one box ticked.
    struct Saving {
        // References to the settings themselves, so that one lambda can write those of either
        // source. The four flags have the same type, so a caller that lists them in another order
        // still compiles but sets the wrong ones.
        bool& startPoint;
        bool& autoGain;
        bool& bpm;
        bool& preciseBPM;
        QString& preciseBPMField;
    };
    const auto valueSaving = [&](const QString& source, const QString& yesNoPair, const QString& saveLine,
                                 const QString& dontSaveLine, const Saving& saving) {
        const auto ticked = [&](const char* value) { return ValueTicked(source, value); };
        // Index 0 of the radio button pair is the yes answer.
        const bool yes = controls_.Get<QAbstractButton>(yesNoPair, 0).isChecked();
        // A yes with no box ticked counts as off, and the summary then says that nothing is saved.
        const bool on =
            yes && (ticked("AutoGain") || ticked("StartPoint") || ticked("BPM") || ticked("PreciseBPM"));
        if (on) {
            lines << Line(saveLine) << SubLine(ValueList(source));
        } else {
            lines << Line(dontSaveLine);
        }
        // Combining with `on` clears the flags of boxes that are still ticked under a no answer.
        saving.startPoint = on && ticked("StartPoint");
        saving.autoGain = on && ticked("AutoGain");
        saving.bpm = on && ticked("BPM");
        saving.preciseBPM = on && ticked("PreciseBPM");
        // The field is taken even when saving is off; the preciseBPM flag tells whether it is in
        // use.
        TakeTag(controls_.Get<ReturnSelectedRowTagPopupMenu>(source + QStringLiteral("PreciseBPMPopupMenu")),
                saving.preciseBPMField);
    };
    using namespace ModPrefs;
    // The iTunes call comes before the iPod one, and the summary lines follow in that order.
    valueSaving(
        QStringLiteral("iTunesIntegration"), QStringLiteral("iTunesIntegrationSaveToiTunesRadioButton"),
        Text_Assistant_Conclusion_SaveValuesToiTunes(), Text_Assistant_Conclusion_DontSaveValuesToiTunes(),
        {PrefsSongLibraryiTunesSaveStartPoint, PrefsSongLibraryiTunesSaveAutoGain,
         PrefsSongLibraryiTunesSaveBPM, PrefsSongLibraryiTunesSavePreciseBPM,
         PrefsSongLibraryiTunesSavePreciseBPMField});
    valueSaving(
        QStringLiteral("iPodIntegration"), QStringLiteral("iPodIntegrationSaveToiPodRadioButton"),
        Text_Assistant_Conclusion_SaveValuesToiPods(), Text_Assistant_Conclusion_DontSaveValuesToiPods(),
        {PrefsSongLibraryiPodsSaveStartPoint, PrefsSongLibraryiPodsSaveAutoGain, PrefsSongLibraryiPodsSaveBPM,
         PrefsSongLibraryiPodsSavePreciseBPM, PrefsSongLibraryiPodsSavePreciseBPMField});
    return lines;
}

// Stores what the conclusion page set in memory, so WriteConclusionTextAndSetPreferences has to
// run first. Of the output settings only the group of the current mode is saved, next to the mode
// number itself.
void SetupAssistantWindow::WriteAssistantPrefsToPrefsFile() {
    EasyPrefs::SetPrefNumber(QStringLiteral("OutputMode"), ModOutputs::OutputMode);
    switch (ModOutputs::OutputMode) {
    case 1:
        ModPrefs::SavePrefsOutputs_Mode1();
        break;
    case 2:
        ModPrefs::SavePrefsOutputs_Mode2();
        break;
    case 3:
        ModPrefs::SavePrefsOutputs_Mode3();
        break;
    case 4:
        ModPrefs::SavePrefsOutputs_Mode4();
        break;
    // SetOutputPreferences sets only modes 1 to 4. With another value no output group is saved,
    // but the groups below still are.
    default:
        break;
    }
    ModPrefs::SavePrefsPitchLock();
    ModPrefs::SavePrefsiTunesValueSaving();
    ModPrefs::SavePrefsiPodsValueSaving();
    // Comes last so that the file is written after all the groups have been saved.
    ModPrefs::WritePrefsFile();
}
