#include "bundle/PlistValue.h"

#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace platform::bundle {

namespace {

struct PlistDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistHandle = std::unique_ptr<void, PlistDeleter>;

// False when the tree is nested deeper than kMaxPlistDepth.
bool Convert(plist_t node, int depth, PlistValue& value) {
    if (depth > kMaxPlistDepth)
        return false;
    switch (plist_get_node_type(node)) {
    case PLIST_STRING: {
        char* text = nullptr;
        plist_get_string_val(node, &text);
        value.kind = PlistKind::String;
        value.text = text != nullptr ? text : "";
        std::free(text);
        return true;
    }
    case PLIST_BOOLEAN: {
        uint8_t flag = 0;
        plist_get_bool_val(node, &flag);
        value.kind = PlistKind::Boolean;
        value.boolean = flag != 0;
        return true;
    }
    case PLIST_UINT: {
        // libplist keeps every integer as 64 unsigned bits; negative ones are their two's
        // complement.
        uint64_t bits = 0;
        plist_get_uint_val(node, &bits);
        value.kind = PlistKind::Integer;
        value.integer = static_cast<int64_t>(bits);
        return true;
    }
    case PLIST_REAL:
        value.kind = PlistKind::Real;
        plist_get_real_val(node, &value.real);
        return true;
    case PLIST_ARRAY: {
        value.kind = PlistKind::Array;
        const uint32_t count = plist_array_get_size(node);
        value.elements.resize(count);
        for (uint32_t i = 0; i < count; ++i)
            if (!Convert(plist_array_get_item(node, i), depth + 1, value.elements[i]))
                return false;
        return true;
    }
    case PLIST_DICT: {
        value.kind = PlistKind::Dictionary;
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        for (;;) {
            char* key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, iterator, &key, &item);
            if (item == nullptr) {
                std::free(key);
                break;
            }
            value.entries.emplace_back(key != nullptr ? key : "", PlistValue());
            std::free(key);
            if (!Convert(item, depth + 1, value.entries.back().second)) {
                std::free(iterator);
                return false;
            }
        }
        std::free(iterator);
        return true;
    }
    default:
        value.kind = PlistKind::Other;
        return true;
    }
}

} // namespace

const PlistValue* PlistValue::Find(std::string_view key) const {
    if (kind != PlistKind::Dictionary)
        return nullptr;
    for (const auto& [name, value] : entries)
        if (name == key)
            return &value;
    return nullptr;
}

int32_t PlistValue::IntegerValue() const {
    constexpr int64_t kLowest = std::numeric_limits<int32_t>::min();
    constexpr int64_t kHighest = std::numeric_limits<int32_t>::max();
    if (kind == PlistKind::Integer)
        return static_cast<int32_t>(std::clamp(integer, kLowest, kHighest));
    if (kind != PlistKind::Real || std::isnan(real))
        return 0;
    // Compared as doubles before converting, so that no conversion leaves the range.
    const double cut = std::trunc(real);
    if (cut <= double(kLowest))
        return static_cast<int32_t>(kLowest);
    if (cut >= double(kHighest))
        return static_cast<int32_t>(kHighest);
    return static_cast<int32_t>(cut);
}

std::unique_ptr<PlistValue> ParsePlist(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > kMaxPlistBytes)
        return nullptr;
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    const PlistHandle owner(root);
    if (root == nullptr)
        return nullptr;
    auto value = std::make_unique<PlistValue>();
    if (!Convert(root, 0, *value))
        return nullptr;
    return value;
}

} // namespace platform::bundle
