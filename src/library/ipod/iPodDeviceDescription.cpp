/*
 * Gathers a device's identity from text, either plain "key: value" lines or a property list
 * searched as a string. One function fetches the property list, trying the mounted volume before
 * asking the device itself, and the other two only extract values. Both extractors write into the
 * caller's variables just where a key is found, so defaults set beforehand survive incomplete
 * input.
 */
#include "library/ipod/iPodDeviceDescription.h"

#include "volumes/ScsiInquiry.h"

#include <QFile>
#include <QRegularExpression>

namespace iPodDeviceDescription {

namespace {

// The description is a few kilobytes; a larger file is not one.
constexpr qint64 kLargestDescription = 1 << 20;

} // namespace

QString GetiPodXML(const FolderItem& volume, ScsiInquiry* device) {
    if (!volume.IsNil()) {
        QFile file(volume.Child(QStringLiteral("iPod_Control"))
                       .Child(QStringLiteral("Device"))
                       .Child(QStringLiteral("SysInfoExtended"))
                       .AbsolutePath());
        if (file.open(QIODevice::ReadOnly)) {
            // At most 1 MiB is read, which bounds the memory a device's file can claim. An empty
            // read falls through to the SCSI description.
            const QByteArray text = file.read(kLargestDescription);
            if (!text.isEmpty())
                return QString::fromUtf8(text);
        }
    }
    if (!device)
        return QString();
    const std::string described = ReadiPodDescription(*device);
    return QString::fromUtf8(described.data(), qsizetype(described.size()));
}

void ReadSysInfo(QIODevice& text, SysInfoValues& values) {
    // "<key>: <value>": the value after the key and two separator bytes.
    const auto valueAfter = [](const QByteArray& line, const char* key, qsizetype length = -1) {
        // For "boardHwSwInterfaceRev: 0x000B" the key has 21 characters, so the value starts at
        // index 23 and the length of 6 yields "0x000B". A line that ends before that index gives
        // an empty value.
        return QString::fromUtf8(line.mid(qsizetype(qstrlen(key)) + 2, length));
    };
    bool readSerial = false;
    bool readVersion = false;
    while (!text.atEnd() && !(readSerial && readVersion)) {
        QByteArray line = text.readLine();
        // Handles both "\n" and "\r\n" endings; a leftover "\r" would become part of the serial
        // number.
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        if (line.startsWith("pszSerialNumber")) {
            values.serialNumber = valueAfter(line, "pszSerialNumber");
            readSerial = true;
        } else if (line.startsWith("boardHwSwInterfaceRev")) {
            values.version = valueAfter(line, "boardHwSwInterfaceRev", 6);
            readVersion = true;
        } else if (line.startsWith("ModelNumStr")) {
            values.modelNumber = valueAfter(line, "ModelNumStr");
        }
    }
}

void ReadDescription(const QString& description, QString& serialNumber, int32_t& familyID) {
    static const QRegularExpression serial(
        QStringLiteral("<key>SerialNumber</key>([\\s]*)<string>([\\s]*)([A-Z0-9]*)([\\s]*)</string>"));
    static const QRegularExpression family(
        QStringLiteral("<key>FamilyID</key>([\\s]*)<integer>([\\s]*)([0-9]*)([\\s]*)</integer>"));
    const QRegularExpressionMatch serialMatch = serial.match(description);
    if (serialMatch.hasMatch())
        serialNumber = serialMatch.captured(3);
    const QRegularExpressionMatch familyMatch = family.match(description);
    // The digits may be absent, or too large for an int; toInt then gives 0, which replaces the
    // earlier family number.
    if (familyMatch.hasMatch())
        familyID = familyMatch.captured(3).trimmed().toInt();
}

} // namespace iPodDeviceDescription
