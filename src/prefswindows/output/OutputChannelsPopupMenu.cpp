/*
 * Fills a channel popup for one device and then selects a row in it. The shared base looks up the
 * device and handles clearing, selection and enabling, while the two subclasses decide which rows
 * a channel count gives and which row a stored channel falls in. AddChannelsToPopupMenu has to run
 * before SetChannelIndex, which can only choose among rows already present.
 */
#include "prefswindows/output/OutputChannelsPopupMenu.h"

#include "audio/ModOutputs.h"
#include "texts/ModLocalisation.h"

void OutputChannelsPopupMenu::AddChannelsToPopupMenu(const QString& uniqueID) {
    RemoveAllRows();
    if (const std::shared_ptr<GenericAudioDevice> device = ModOutputs::FindOutputDevice(uniqueID))
        AddRowsForChannels(device->NumberOfOutputChannelsForQuickTime);
}

void OutputChannelsPopupMenu::SetChannelIndex(int channel) {
    if (count() == 0) {
        setEnabled(true);
        return;
    }
    // Stored channel 5 is row 5 in the mono menu but row 2 (5 / 2) in the pair menu; with only two
    // pairs that is past the end, so row 0 is taken.
    const int row = channel >= 0 ? RowOfChannel(channel) : 0;
    setCurrentIndex(row < count() ? row : 0);
    setEnabled(count() != 1);
}

void OutputSingleMonoChannelPopupMenu::AddRowsForChannels(int channelCount) {
    for (int channel = 1; channel <= channelCount; ++channel) {
        QString text = ModLocalisation::Text_Out_Channel() + QLatin1Char(' ') + QString::number(channel);
        // Only a stereo device has speakers to name.
        if (channelCount == 2) {
            const QString speaker = channel == 1 ? ModLocalisation::Text_Out_LeftSpeakerChannel()
                                                 : ModLocalisation::Text_Out_RightSpeakerChannel();
            text += QStringLiteral(" (") + speaker + QLatin1Char(')');
        }
        AddRow(text, QString::number(channel - 1));
    }
}

void OutputStereoPairChannelsPopupMenu::AddRowsForChannels(int channelCount) {
    // Halving drops an odd last channel: 5 channels give 1 + 2 and 3 + 4, tagged 0 and 2.
    for (int pair = 1; pair <= channelCount / 2; ++pair)
        AddRow(QString::number(2 * pair - 1) + QStringLiteral(" + ") + QString::number(2 * pair),
               QString::number(2 * pair - 2));
}
