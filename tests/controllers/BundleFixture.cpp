/*
 * Builds the Info.plist content of a test bundle as a plain list of keys and values, turns it into
 * a property list dictionary, writes it to a folder and opens that folder as a bundle. A test
 * usually starts from the complete list, changes single entries in a copy and passes the result on
 * to be written.
 */
#include "BundleFixture.h"

#include "core/BuildInfo.h"

#include <QStringList>

#include <stdexcept>

using namespace testsupport;

namespace controllertest {

std::string ProgramVersion() {
    return BuildInfo::Version().toStdString();
}

std::string NextProgramVersion() {
    QStringList fields = BuildInfo::Version().split(QLatin1Char('.'));
    // Only the last field grows, with no carry: "1.0.9" becomes "1.0.10".
    fields.last() = QString::number(fields.last().toInt() + 1);
    return fields.join(QLatin1Char('.')).toStdString();
}

InfoEntries RequiredInfo() {
    return {
        {"CFBundleName", PlistString("Deck Pad")},
        {"ControllerMinimumQuendalVersion", PlistString(ProgramVersion())},
        {"ControllerUniqueID", PlistString("DPad")},
        {"CFBundleVersion", PlistString("2.1")},
        {"CFBundleGetInfoString", PlistString("Deck Pad 2.1")},
    };
}

InfoEntries With(InfoEntries entries, const std::string& key, std::optional<PlistValue> value) {
    for (auto entry = entries.begin(); entry != entries.end(); ++entry)
        if (entry->first == key) {
            if (value)
                entry->second = *value;
            else
                entries.erase(entry);
            // Leaves at once, because erasing makes the iterator invalid. Only the first entry
            // with the key is changed.
            return entries;
        }
    if (value)
        entries.emplace_back(key, *value);
    return entries;
}

PlistValue Dictionary(const InfoEntries& entries) {
    PlistValue dictionary = PlistDictionary({});
    for (const auto& [key, value] : entries)
        dictionary.entries.push_back({key, value});
    return dictionary;
}

platform::bundle::Bundle WriteAndOpen(const TempDir& temp, const InfoEntries& info, PlistFormat format) {
    const auto folder = temp.path() / "Test.plugin";
    WriteBundle(folder, Dictionary(info), format);
    auto bundle = platform::bundle::Bundle::Open(folder);
    // A bundle without a readable dictionary counts as a failure too, so a caller never receives
    // one.
    if (!bundle || bundle->InfoDictionary() == nullptr)
        throw std::runtime_error("the test bundle did not open");
    return *bundle;
}

} // namespace controllertest
