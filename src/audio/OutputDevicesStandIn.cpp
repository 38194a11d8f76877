/*
 * Answers device queries from a fixed list of IDs given at construction. FindAllOutputDevices
 * copies that list into the one the other methods search, so until it has run no device exists and
 * an ID reports 0 channels. IDs match without regard to case.
 */
#include "audio/OutputDevicesStandIn.h"

#include "audio/ModOutputs.h"
#include "core/ModMsgBox.h"
#include "texts/ModLocalisation.h"

OutputDevicesStandIn::OutputDevicesStandIn(QStringList uniqueIDs) : available_(std::move(uniqueIDs)) {}

bool OutputDevicesStandIn::FindAllOutputDevices() {
    found_ = available_;
    if (found_.isEmpty()) {
        ModMsgBox::ErrorMessageBox(ModLocalisation::Text_NoMacOSXDevicesWereFound());
        return false;
    }
    ModOutputs::DefaultMasterOutputDeviceUniqueID = found_.first();
    ModOutputs::DefaultCueOutputDeviceUniqueID = found_.first();
    // The cue output takes the first ID that differs from the master's: {A, a, B} gives master A
    // and cue B. With no such ID both share one device.
    for (const QString& uniqueID : found_) {
        if (uniqueID.compare(found_.first(), Qt::CaseInsensitive) != 0) {
            ModOutputs::DefaultCueOutputDeviceUniqueID = uniqueID;
            break;
        }
    }
    return true;
}

bool OutputDevicesStandIn::OutputDeviceExists(const QString& uniqueID) const {
    return found_.contains(uniqueID, Qt::CaseInsensitive);
}

int OutputDevicesStandIn::OutputChannelCount(const QString& uniqueID) const {
    return OutputDeviceExists(uniqueID) ? 2 : 0;
}
