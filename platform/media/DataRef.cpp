/*
 * Makes data references from file URLs and from blocks of memory. A URL is taken apart in order:
 * its scheme is checked, its query and fragment are cut off, its host must be this machine, and
 * the rest is decoded into a path. The output is written only once these checks have passed, so a
 * refused URL leaves it as it was.
 */
#include "media/DataRef.h"

#include "platform/audio/Status.h"

#include <cctype>
#include <optional>

namespace platform::media {

namespace {

constexpr std::string_view kScheme = "file://";
constexpr std::string_view kLocalHost = "localhost";

std::optional<int> HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return std::nullopt;
}

// Percent-decodes a URL path; nullopt for a malformed escape or an escaped NUL, which
// would cut the path short when it reaches the file system.
std::optional<std::string> DecodePath(std::string_view encoded) {
    std::string path;
    path.reserve(encoded.size());
    for (size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != '%') {
            path += encoded[i];
            continue;
        }
        if (i + 2 >= encoded.size())
            return std::nullopt;
        const auto high = HexValue(encoded[i + 1]);
        const auto low = HexValue(encoded[i + 2]);
        if (!high || !low || (*high == 0 && *low == 0))
            return std::nullopt;
        // Decoded byte by byte: %20 gives 2 * 16 + 0 = 32, a space, and an escaped UTF-8 sequence
        // comes out as its bytes.
        path += char(*high * 16 + *low);
        i += 2;
    }
    return path;
}

// The prefix must be given in lower case, since only the text is lowered.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

} // namespace

int32_t DataRefFromURL(std::string_view url, DataRef* out) {
    if (!out)
        return status::kParamErr;
    if (!StartsWithNoCase(url, kScheme))
        return status::kCouldNotResolveDataRef;
    std::string_view rest = url.substr(kScheme.size());
    // A query or fragment is not part of the file's path.
    rest = rest.substr(0, rest.find_first_of("?#"));
    const size_t slash = rest.find('/');
    if (slash == std::string_view::npos)
        return status::kCouldNotResolveDataRef;
    const std::string_view host = rest.substr(0, slash);
    // The sizes are compared as well, because a prefix match alone would accept localhost2.
    const bool local =
        host.empty() || (host.size() == kLocalHost.size() && StartsWithNoCase(host, kLocalHost));
    if (!local)
        return status::kCouldNotResolveDataRef;
    // Decoded only after the cuts, so an escaped # (%23) stays in the path. The slash is kept:
    // localhost/a%20b gives /a b.
    auto path = DecodePath(rest.substr(slash));
    if (!path)
        return status::kParamErr;
    *out = DataRef{};
    out->kind = DataRef::Kind::File;
    out->path = std::move(*path);
    return status::kNoErr;
}

// Takes the pointer and size as given: a null or a zero is not refused here.
DataRef DataRefFromMemory(const void* bytes, size_t size, std::string fileNameHint) {
    DataRef ref;
    ref.kind = DataRef::Kind::Memory;
    ref.bytes = static_cast<const uint8_t*>(bytes);
    ref.size = size;
    ref.fileNameHint = std::move(fileNameHint);
    return ref;
}

} // namespace platform::media
