/*
 * Parses a property list, XML or binary, into a tree of PlistValue that owns all its data.
 * ParsePlist first screens the bytes with HoldsNulCharacter, then lets libplist build its own
 * tree, which Convert copies node by node before it is freed. A failure at any stage yields null
 * rather than a partial tree. Find and IntegerValue read the finished values without libplist.
 */
#include "bundle/PlistValue.h"

#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace platform::bundle {

namespace {

// Freeing the root frees the whole libplist tree, so only the root gets a handle; child nodes are
// borrowed from it.
struct PlistDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistHandle = std::unique_ptr<void, PlistDeleter>;

// False when the tree is nested deeper than kMaxPlistDepth.
bool Convert(plist_t node, int depth, PlistValue& value) {
    // The root is depth 0, so a node at exactly kMaxPlistDepth is still accepted. The limit also
    // bounds this function's recursion.
    if (depth > kMaxPlistDepth)
        return false;
    switch (plist_get_node_type(node)) {
    case PLIST_STRING: {
        uint64_t length = 0;
        // Points into the node and is not freed here; the text is copied because the node goes
        // away with the tree.
        const char* text = plist_get_string_ptr(node, &length);
        value.kind = PlistKind::String;
        value.text.assign(text != nullptr ? text : "", text != nullptr ? length : 0);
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
            // The key is a copy the caller must free, on the last round too; the item still
            // belongs to the tree. A null item marks the end.
            char* key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, iterator, &key, &item);
            if (item == nullptr) {
                std::free(key);
                break;
            }
            // Appended before converting, so that the nested value is filled in place; the
            // recursion does not touch this vector, which keeps the reference valid.
            value.entries.push_back(PlistEntry{key != nullptr ? key : "", PlistValue()});
            std::free(key);
            if (!Convert(item, depth + 1, value.entries.back().value)) {
                std::free(iterator);
                return false;
            }
        }
        std::free(iterator);
        return true;
    }
    default:
        // Other node types, such as dates and raw data, keep no content but do not fail the list.
        value.kind = PlistKind::Other;
        return true;
    }
}

constexpr std::string_view kBinaryMagic = "bplist00";

// The bytes 01 02 give 258. The cast keeps a byte of 0x80 or more from being sign-extended over
// the higher bits. Callers keep width at 8 or less and the range inside bytes.
uint64_t BigEndian(std::string_view bytes, size_t at, size_t width) {
    uint64_t number = 0;
    for (size_t i = 0; i < width; ++i)
        number = number << 8 | uint8_t(bytes[at + i]);
    return number;
}

// libplist 2.2 aborts the process on reading a text that holds a NUL character (an assertion
// that its length is the C string's), so such input is refused before it is parsed. In XML a
// NUL byte is never valid; in a binary list only a UTF-16 string object can produce one.
bool HoldsNulCharacter(std::string_view bytes) {
    if (!bytes.starts_with(kBinaryMagic))
        return bytes.find('\0') != std::string_view::npos;
    constexpr size_t kTrailer = 32;
    if (bytes.size() < kBinaryMagic.size() + kTrailer)
        return false; // too short to parse at all
    const size_t trailer = bytes.size() - kTrailer;
    const size_t offsetWidth = uint8_t(bytes[trailer + 6]);
    const uint64_t objects = BigEndian(bytes, trailer + 8, 8);
    const uint64_t table = BigEndian(bytes, trailer + 24, 8);
    // Dividing instead of multiplying avoids overflow with huge counts: with the trailer at 100,
    // the table at 80 and 2-byte offsets, at most 10 objects fit.
    if (offsetWidth < 1 || offsetWidth > 8 || table > trailer || objects > (trailer - table) / offsetWidth)
        return false; // libplist refuses these itself
    for (uint64_t i = 0; i < objects; ++i) {
        const uint64_t at = BigEndian(bytes, size_t(table + i * offsetWidth), offsetWidth);
        if (at >= trailer || (uint8_t(bytes[at]) >> 4) != 0x6)
            continue;
        uint64_t units = uint8_t(bytes[at]) & 0x0F;
        size_t start = size_t(at) + 1;
        if (units == 0x0F) { // the count follows as an integer object
            if (start >= trailer || (uint8_t(bytes[start]) >> 4) != 0x1)
                continue;
            // The low four bits are a power of two: 0x11 announces a 2-byte count. Widths above 8
            // would not fit BigEndian's result.
            const size_t width = size_t(1) << (uint8_t(bytes[start]) & 0x0F);
            if (width > 8 || start + 1 + width > trailer)
                continue;
            units = BigEndian(bytes, start + 1, width);
            start += 1 + width;
        }
        // Steps by whole 16-bit units, so 01 00 00 41 holds no NUL although two zero bytes meet.
        // The second condition ends the scan at the trailer however large the stated count is.
        for (uint64_t u = 0; u < units && start + 2 * u + 1 < trailer; ++u)
            if (bytes[start + 2 * u] == 0 && bytes[start + 2 * u + 1] == 0)
                return true;
    }
    return false;
}

} // namespace

const PlistValue* PlistValue::Find(std::string_view key) const {
    if (kind != PlistKind::Dictionary)
        return nullptr;
    // With duplicate keys the first entry wins. The pointer refers into this value and lives no
    // longer than it.
    for (const PlistEntry& entry : entries)
        if (entry.key == key)
            return &entry.value;
    return nullptr;
}

int32_t PlistValue::IntegerValue() const {
    constexpr int64_t kLowest = std::numeric_limits<int32_t>::min();
    constexpr int64_t kHighest = std::numeric_limits<int32_t>::max();
    // Clamped rather than cut to 32 bits: 3000000000 gives 2147483647.
    if (kind == PlistKind::Integer)
        return static_cast<int32_t>(std::clamp(integer, kLowest, kHighest));
    if (kind != PlistKind::Real || std::isnan(real))
        return 0;
    // Compared as doubles before converting, so that no conversion leaves the range.
    const double cut = std::trunc(real);
    // Infinities end at these limits too, while -2.7 has been cut to -2 and passes through.
    if (cut <= double(kLowest))
        return static_cast<int32_t>(kLowest);
    if (cut >= double(kHighest))
        return static_cast<int32_t>(kHighest);
    return static_cast<int32_t>(cut);
}

std::unique_ptr<PlistValue> ParsePlist(std::string_view bytes) {
    // The size limit comes before the length is narrowed to 32 bits for libplist.
    if (bytes.empty() || bytes.size() > kMaxPlistBytes || HoldsNulCharacter(bytes))
        return nullptr;
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    // Takes ownership before the first return below, so the tree is freed on each path.
    const PlistHandle owner(root);
    if (root == nullptr)
        return nullptr;
    auto value = std::make_unique<PlistValue>();
    if (!Convert(root, 0, *value))
        return nullptr;
    return value;
}

} // namespace platform::bundle
