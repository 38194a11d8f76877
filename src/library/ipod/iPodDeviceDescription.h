#pragma once
// What an iPod says about itself: the "<key>: <value>" lines of its SysInfo file, and its
// description, XML property-list text in which "SerialNumber" and "FamilyID" can be found.
// Both come from the device, so the readers take any text.
#include "core/FolderItem.h"

#include <QString>

class QIODevice;
class ScsiInquiry;

namespace iPodDeviceDescription {

// "iPod_Control/Device/SysInfoExtended" on the volume (the property list that Linux iPod tools
// write when the device is connected); else the description the device gives over SCSI
// (`device`, when there is one); else empty.
QString GetiPodXML(const FolderItem& volume, ScsiInquiry* device);

// The values of a SysInfo file; a value whose line is missing keeps what it held.
struct SysInfoValues {
    QString serialNumber; // "pszSerialNumber"
    QString version;      // "boardHwSwInterfaceRev", its first six characters ("0x000B")
    QString modelNumber;  // "ModelNumStr"
};

// Reads lines that begin with a key, up to the end of `text` or until both the serial number
// and the version have been read.
void ReadSysInfo(QIODevice& text, SysInfoValues& values);

// The serial number (capital letters and digits) and family number in `description`; each
// stays as it was when the description does not give it.
void ReadDescription(const QString& description, QString& serialNumber, int32_t& familyID);

} // namespace iPodDeviceDescription
