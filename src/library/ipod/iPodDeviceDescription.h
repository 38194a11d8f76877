#pragma once
// What an iPod says about itself, as XML property-list text in which "SerialNumber" and
// "FamilyID" can be found.
#include "core/FolderItem.h"

#include <QString>

class ScsiInquiry;

namespace iPodDeviceDescription {

// "iPod_Control/Device/SysInfoExtended" on the volume (the property list that Linux iPod tools
// write when the device is connected); else the description the device gives over SCSI
// (`device`, when there is one); else empty.
QString GetiPodXML(const FolderItem& volume, ScsiInquiry* device);

} // namespace iPodDeviceDescription
