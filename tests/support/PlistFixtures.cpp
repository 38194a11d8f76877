/*
 * Builds PlistValue trees from literals, converts them to libplist nodes and serialises those to
 * bytes or to a bundle on disk. WriteBundle passes its tree through EncodePlist, which calls
 * ToNode, and hands the bytes to WriteFile. Library memory stays inside EncodePlist: callers get a
 * std::string and have nothing to free.
 */
#include "PlistFixtures.h"

#include <plist/plist.h>

#include <fstream>
#include <stdexcept>

namespace testsupport {

using platform::bundle::PlistKind;

namespace {

// Converts depth first. Appending or setting a child hands it to its container, so the caller owns
// just the root and one plist_free releases the whole tree.
plist_t ToNode(const PlistValue& value) {
    switch (value.kind) {
    case PlistKind::String:
        return plist_new_string(value.text.c_str());
    case PlistKind::Boolean:
        return plist_new_bool(value.boolean ? 1 : 0);
    case PlistKind::Integer:
        return plist_new_uint(static_cast<uint64_t>(value.integer));
    case PlistKind::Real:
        return plist_new_real(value.real);
    case PlistKind::Array: {
        plist_t array = plist_new_array();
        for (const PlistValue& element : value.elements)
            plist_array_append_item(array, ToNode(element));
        return array;
    }
    case PlistKind::Dictionary: {
        plist_t dictionary = plist_new_dict();
        for (const platform::bundle::PlistEntry& entry : value.entries)
            plist_dict_set_item(dictionary, entry.key.c_str(), ToNode(entry.value));
        return dictionary;
    }
    // Nothing of the value is read for this kind: each one encodes as the same fixed date.
    case PlistKind::Other:
        return plist_new_date(0, 0);
    }
    // Reached only when kind matches no case above, since each case returns.
    return nullptr;
}

} // namespace

PlistValue PlistString(std::string text) {
    PlistValue value;
    value.kind = PlistKind::String;
    value.text = std::move(text);
    return value;
}

PlistValue PlistBoolean(bool flag) {
    PlistValue value;
    value.kind = PlistKind::Boolean;
    value.boolean = flag;
    return value;
}

PlistValue PlistInteger(int64_t number) {
    PlistValue value;
    value.kind = PlistKind::Integer;
    value.integer = number;
    return value;
}

PlistValue PlistReal(double number) {
    PlistValue value;
    value.kind = PlistKind::Real;
    value.real = number;
    return value;
}

PlistValue PlistArray(std::initializer_list<PlistValue> elements) {
    PlistValue value;
    value.kind = PlistKind::Array;
    value.elements.assign(elements.begin(), elements.end());
    return value;
}

PlistValue PlistDictionary(std::initializer_list<std::pair<std::string, PlistValue>> entries) {
    PlistValue value;
    value.kind = PlistKind::Dictionary;
    // Keeps the given order and any duplicate keys; when ToNode sets the same key twice, the later
    // value replaces the earlier.
    for (const auto& [key, item] : entries)
        value.entries.push_back({key, item});
    return value;
}

const char* FormatName(PlistFormat format) {
    return format == PlistFormat::Xml ? "Xml" : "Binary";
}

std::string EncodePlist(const PlistValue& value, PlistFormat format) {
    plist_t node = ToNode(value);
    char* bytes = nullptr;
    uint32_t length = 0;
    if (format == PlistFormat::Xml)
        plist_to_xml(node, &bytes, &length);
    else
        plist_to_bin(node, &bytes, &length);
    // The encoded bytes are a separate allocation, so the tree can go now, before the throw below
    // could leak it.
    plist_free(node);
    if (bytes == nullptr)
        throw std::runtime_error("libplist wrote nothing");
    // The length is passed because a binary plist can hold zero bytes, which would cut a C string
    // short.
    std::string encoded(bytes, length);
    if (format == PlistFormat::Xml)
        plist_to_xml_free(bytes);
    else
        plist_to_bin_free(bytes);
    return encoded;
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file that could not be opened is caught here too, as the failed open leaves the stream in
    // a failed state.
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

std::filesystem::path WriteBundle(const std::filesystem::path& folder, const PlistValue& info,
                                  PlistFormat format) {
    WriteFile(folder / "Contents" / "Info.plist", EncodePlist(info, format));
    const std::filesystem::path resources = folder / "Contents" / "Resources";
    std::filesystem::create_directories(resources);
    return resources;
}

} // namespace testsupport
