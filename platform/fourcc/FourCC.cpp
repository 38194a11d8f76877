/*
 * Packs four characters into 32 bits and unpacks them, first character in the highest byte: "abcd"
 * is 0x61626364.
 */
#include "fourcc/FourCC.h"

namespace platform {

uint32_t FourCCFromText(std::string_view text) {
    // Longer text is refused too, not cut.
    if (text.size() != 4)
        return 0;
    uint32_t code = 0;
    for (char c : text)
        code = (code << 8) | uint8_t(c);
    return code;
}

std::string FourCCToText(uint32_t code) {
    std::string text(4, ' ');
    for (int i = 0; i < 4; ++i)
        text[i] = char((code >> (24 - 8 * i)) & 0xFF);
    return text;
}

} // namespace platform
