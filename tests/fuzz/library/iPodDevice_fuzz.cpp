// libFuzzer target: an iPod tells who it is in its SysInfo file and in a description it gives
// over SCSI (a property list split over vital product data pages). Both come from the device,
// so any bytes must give values or none, without a crash or undefined behaviour. The first
// byte chooses the reader: even, the rest is a SysInfo file; odd, the rest is the device's
// answers, each a page number, a length and that many bytes of answer.
#include "FuzzSeeds.h"
#include "library/ipod/iPodDeviceDescription.h"
#include "volumes/ScsiInquiry.h"

#include <QBuffer>
#include <QRegularExpression>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

// A device answering each page with the bytes the input gives it.
class FuzzInquiry : public ScsiInquiry {
public:
    std::map<uint8_t, std::vector<uint8_t>> answers;
    bool VitalProductPage(uint8_t page, std::vector<uint8_t>& answer) override {
        const auto found = answers.find(page);
        if (found == answers.end())
            return false;
        answer = found->second;
        return true;
    }
};

[[noreturn]] void Fail(const char* what, const QString& value) {
    std::fprintf(stderr, "%s: \"%s\"\n", what, qUtf8Printable(value));
    std::abort();
}

void ReadSysInfo(const QByteArray& text) {
    QBuffer file;
    file.setData(text);
    file.open(QIODevice::ReadOnly);
    iPodDeviceDescription::SysInfoValues values;
    iPodDeviceDescription::ReadSysInfo(file, values);
    // A value is the rest of one line.
    for (const QString* value : {&values.serialNumber, &values.version, &values.modelNumber})
        if (value->contains(QLatin1Char('\n')))
            Fail("A SysInfo value runs over its line", *value);
    if (values.version.size() > 6)
        Fail("The version is longer than its six characters", values.version);
}

void ReadDescription(const uint8_t* data, size_t size) {
    FuzzInquiry device;
    for (size_t at = 0; at + 2 <= size;) {
        const uint8_t page = data[at];
        const size_t length = std::min<size_t>(data[at + 1], size - at - 2);
        device.answers[page].assign(data + at + 2, data + at + 2 + length);
        at += 2 + length;
    }
    const QString description = iPodDeviceDescription::GetiPodXML(FolderItem(), &device);
    QString serial = QStringLiteral("unset");
    int32_t family = -1;
    iPodDeviceDescription::ReadDescription(description, serial, family);
    static const QRegularExpression serialCharacters(QStringLiteral("^(unset|[A-Z0-9]*)$"));
    if (!serialCharacters.match(serial).hasMatch())
        Fail("The serial number holds other characters than capitals and digits", serial);
    if (family < -1)
        Fail("The family number is negative", QString::number(family));
}

// An answer to a page: the header (device type, page, reserved, length), then the data.
std::string Answer(uint8_t page, const std::string& data) {
    const std::string answer = std::string{'\0', char(page), '\0', char(data.size())} + data;
    return std::string{char(page), char(answer.size())} + answer;
}

} // namespace

// A SysInfo file as an iPod writes it, and a description split over two pages.
std::vector<std::string> FuzzSeeds() {
    const std::string description = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>\n"
                                    "\t<key>FamilyID</key>\n\t<integer> 11 </integer>\n"
                                    "\t<key>SerialNumber</key>\n\t<string>8K7123ABV9M</string>\n"
                                    "</dict></plist>\n";
    return {std::string(1, '\0') + "BoardHwName: iPod Q21\nModelNumStr: MA079\npszSerialNumber: JQ5123ABTM2\n"
                                   "boardHwSwInterfaceRev: 0x000B0005 (5.0 0)\r\n",
            "\x01" + Answer(0xC0, "\xC0\xC2\xC3") + Answer(0xC2, description.substr(0, 100)) +
                Answer(0xC3, description.substr(100))};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    if (data[0] & 1)
        ReadDescription(data + 1, size - 1);
    else
        ReadSysInfo(QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)));
    return 0;
}
