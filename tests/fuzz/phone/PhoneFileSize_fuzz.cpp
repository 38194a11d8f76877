// libFuzzer target: a phone's file information is the phone's, so any "st_size" text must give
// a byte count or none, and a count only for decimal digits that fit 64 bits, read exactly.
#include "FuzzSeeds.h"
#include "phone/PhoneFileSize.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

std::vector<std::string> FuzzSeeds() {
    return {"4123456", "0",         "18446744073709551615", "18446744073709551616", "00042", "12 ",
            "-1",      "5000000000"};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    uint64_t bytes = 1;
    const bool parsed = platform::PhoneFileSize::Parse(text, bytes);
    if (!parsed && bytes == 0)
        return 0;
    // A count: the text must be its digits, leading zeros aside.
    const size_t digits = text.find_first_not_of('0');
    const std::string_view significant = digits == std::string_view::npos ? "0" : text.substr(digits);
    if (!parsed || std::to_string(bytes) != significant) {
        std::fprintf(stderr, "\"%.*s\" read as %llu (%s)\n", int(size), text.data(),
                     (unsigned long long)bytes, parsed ? "a count" : "refused, but not 0");
        std::abort();
    }
    return 0;
}
