/*
 * Keeps each host string in one heap block: header, bytes, closing NUL. StringCreate hands out the
 * first reference, StringLock adds one, and StringUnlock drops one and frees the block with the
 * last.
 */
#include "plugin/PluginString.h"

#include <atomic>
#include <cstring>
#include <new>

// The bytes follow the header in the same allocation, NUL-terminated.
struct QuendalString {
    std::atomic<int32_t> references;
    size_t length;

    char* bytes() { return reinterpret_cast<char*>(this + 1); }
    const char* bytes() const { return reinterpret_cast<const char*>(this + 1); }
};

namespace platform::plugin {

QuendalString* StringCreate(const char* bytes, size_t length) {
    if (bytes == nullptr && length != 0)
        return nullptr;
    // The extra byte is for the NUL: "abc" takes the header plus 4.
    void* memory = ::operator new(sizeof(QuendalString) + length + 1, std::nothrow);
    if (memory == nullptr)
        return nullptr;
    auto* string = new (memory) QuendalString{{1}, length};
    if (length != 0)
        std::memcpy(string->bytes(), bytes, length);
    string->bytes()[length] = '\0';
    return string;
}

// Relaxed order is enough, since the caller must already hold a reference that keeps the string
// alive.
void StringLock(QuendalString* string) {
    if (string != nullptr)
        string->references.fetch_add(1, std::memory_order_relaxed);
}

void StringUnlock(QuendalString* string) {
    if (string == nullptr)
        return;
    // fetch_sub gives the count before the drop, so 1 means the last reference; acquire-release
    // orders other threads' earlier use before the free.
    if (string->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        string->~QuendalString();
        ::operator delete(string);
    }
}

const char* StringBytes(const QuendalString* string, size_t* length) {
    if (length != nullptr)
        *length = string == nullptr ? 0 : string->length;
    return string == nullptr ? "" : string->bytes();
}

} // namespace platform::plugin
