// libFuzzer target: a bundle's Info.plist comes from whoever made the bundle, so any bytes must
// parse into values or be refused, without a crash, a hang or undefined behaviour; every
// value read must then answer the controller's readers.
#include "bundle/PlistValue.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

void Walk(const platform::bundle::PlistValue& value) {
    (void)value.IntegerValue();
    (void)value.Find("PrefType");
    for (const auto& element : value.elements)
        Walk(element);
    for (const auto& entry : value.entries)
        Walk(entry.value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto root =
        platform::bundle::ParsePlist(std::string_view(reinterpret_cast<const char*>(data), size));
    if (root)
        Walk(*root);
    return 0;
}
