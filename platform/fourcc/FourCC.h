#pragma once
// Four-character codes (file types, creator codes, event classes and kinds, parameter
// names): four ASCII characters packed big-endian into 32 bits.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

constexpr uint32_t FourCC(const char (&code)[5]) {
    return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) |
           (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3]));
}

// The code's four characters; a code shorter than four characters is refused with 0.
uint32_t FourCCFromText(std::string_view text);
std::string FourCCToText(uint32_t code);

} // namespace platform
