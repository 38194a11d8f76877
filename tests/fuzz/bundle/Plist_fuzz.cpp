// libFuzzer target: a bundle's Info.plist comes from whoever made the bundle, so any bytes must
// parse into values or be refused, without a crash, a hang or undefined behaviour; every
// value read must then answer the controller's readers (its texts, flags, numbers and the
// minimum version "x.y.z").
#include "FuzzSeeds.h"
#include "bundle/PlistValue.h"
#include "controllers/DJController.h"
#include "support/PlistFixtures.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

void Walk(const platform::bundle::PlistValue& value) {
    (void)value.IntegerValue();
    (void)value.Find("PrefType");
    // What a controller reads of its Info.plist values.
    (void)DJController::GetIntegerFromCFObject(&value);
    (void)DJController::GetBooleanFromCFObject(&value);
    (void)DJController::PackMinimumVersion(DJController::GetStringFromCFObject(&value));
    for (const auto& element : value.elements)
        Walk(element);
    for (const auto& entry : value.entries)
        Walk(entry.value);
}

} // namespace

// A controller's Info.plist in both forms, and a list of every kind of value.
std::vector<std::string> FuzzSeeds() {
    using namespace testsupport;
    const PlistValue info = PlistDictionary({
        {"CFBundleName", PlistString("Fuzz Controller")},
        {"CFBundleVersion", PlistString("1.0.2")},
        {"ControllerMinimumQuendalVersion", PlistString("1.0.0")},
        {"ControllerUniqueID", PlistString("org.quendal.fuzz")},
        {"ControllerWriteDebugMessages", PlistBoolean(true)},
        {"PrefType", PlistInteger(-3)},
        {"Pitch", PlistReal(0.125)},
    });
    const PlistValue kinds =
        PlistArray({PlistString("\xC3\xA9t\xC3\xA9"), PlistInteger(int64_t(1) << 40), PlistReal(-1e300),
                    PlistBoolean(false), PlistArray({PlistDictionary({{"", PlistArray({})}})})});
    return {EncodePlist(info, PlistFormat::Xml), EncodePlist(info, PlistFormat::Binary),
            EncodePlist(kinds, PlistFormat::Xml), EncodePlist(kinds, PlistFormat::Binary)};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto root =
        platform::bundle::ParsePlist(std::string_view(reinterpret_cast<const char*>(data), size));
    if (root)
        Walk(*root);
    return 0;
}
