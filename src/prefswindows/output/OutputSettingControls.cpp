/*
 * Builds one table that links each popup of the output preferences window to the setting it edits.
 * A row holds the address of a ModOutputs variable, not a copy, so a write through the table
 * changes the live setting. Two small builders fill either the device or the channel pointer and
 * leave the other null, which is how users of the table tell the two kinds apart.
 */
#include "prefswindows/output/OutputSettingControls.h"

#include "audio/ModOutputs.h"
#include "controls/ControlRegistry.h"

namespace OutputSettingControls {

namespace {

using namespace ModOutputs;

constexpr int kNoIndex = ControlRegistry::kNoIndex;

Row Device(const char* popup, int index, int page, QString& setting, const QString& name) {
    return {popup, index, page, &setting, name, nullptr, nullptr};
}

// A second setting, when given, receives the same stored value; left out, it stays null and the
// popup serves one setting.
Row Channel(const char* popup, int index, int page, int& setting, int* alsoSetting = nullptr) {
    return {popup, index, page, nullptr, QString(), &setting, alsoSetting};
}

std::vector<Row> MakeRows() {
    std::vector<Row> rows{
        Device("Mode1StereoOutputDevicePopupMenu", kNoIndex, 0, Mode1StereoOutputDeviceUniqueID,
               QStringLiteral("Mode1StereoOutputDeviceUniqueID")),
        Channel("Mode1MasterOutputChannelPopupMenu", kNoIndex, 0, Mode1MasterOutputChannel),
        Channel("Mode1CueOutputChannelPopupMenu", kNoIndex, 0, Mode1CueOutputChannel),
        Device("Mode2StereoOutputDevicePopupMenu", kNoIndex, 1, Mode2StereoOutputDeviceUniqueID,
               QStringLiteral("Mode2StereoOutputDeviceUniqueID")),
        // Decks 1 and 3 share the first popup, decks 2 and 4 the second.
        Channel("Mode2CDPlayerChannelPopupMenu", 1, 1, Mode2CDPlayerChannel[1], &Mode2CDPlayerChannel[3]),
        Channel("Mode2CDPlayerChannelPopupMenu", 2, 1, Mode2CDPlayerChannel[2], &Mode2CDPlayerChannel[4]),
        Device("Mode3MasterOutputDevicePopupMenu", kNoIndex, 2, Mode3MasterOutputDeviceUniqueID,
               QStringLiteral("Mode3MasterOutputDeviceUniqueID")),
        Channel("Mode3MasterOutputChannelPopupMenu", kNoIndex, 2, Mode3MasterOutputChannel),
        Device("Mode3CueOutputDevicePopupMenu", kNoIndex, 2, Mode3CueOutputDeviceUniqueID,
               QStringLiteral("Mode3CueOutputDeviceUniqueID")),
        Channel("Mode3CueOutputChannelPopupMenu", kNoIndex, 2, Mode3CueOutputChannel),
    };
    // All four devices go in before the first channel of the page. The trace name carries the
    // deck, so deck 3 gives Mode4CDPlayerOutputDeviceUniqueID(3).
    for (int deck = 1; deck <= 4; ++deck)
        rows.push_back(Device("Mode4CDPlayerOutputDevicePopupMenu", deck, 3,
                              Mode4CDPlayerOutputDeviceUniqueID[deck],
                              QStringLiteral("Mode4CDPlayerOutputDeviceUniqueID(%1)").arg(deck)));
    for (int deck = 1; deck <= 4; ++deck)
        rows.push_back(
            Channel("Mode4CDPlayerOutputChannelPopupMenu", deck, 3, Mode4CDPlayerOutputChannel[deck]));
    return rows;
}

} // namespace

const std::vector<Row>& Rows() {
    // Built on the first call and then shared. It needs no rebuilding when settings change, but
    // the settings must stay at the same addresses.
    static const std::vector<Row> rows = MakeRows();
    return rows;
}

} // namespace OutputSettingControls
