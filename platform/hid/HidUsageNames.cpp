// Names of usages and element types, for the pages controllers use; any other usage is
// named by its numbers.
#include "hid/HIDUtilities.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace platform::hid {

namespace {

// Turns a usage or an element type code into readable text in a caller's buffer. For a usage,
// NameOf tries the table first, then the key and button ranges whose names can be computed, and
// last prints the two numbers, so it has some text for any pair. Both public calls end in Copy,
// which cuts the text to the buffer size the callers must provide.
struct UsageName {
    uint16_t page;
    uint16_t usage;
    const char* name;
};

// Searched from the top, so order would matter only if a pair appeared twice. Page 0x07 lists just
// keys that the ranges in NameOf do not compute.
constexpr UsageName kNames[] = {
    {0x01, 0x01, "Pointer"},
    {0x01, 0x02, "Mouse"},
    {0x01, 0x04, "Joystick"},
    {0x01, 0x05, "Game Pad"},
    {0x01, 0x06, "Keyboard"},
    {0x01, 0x07, "Keypad"},
    {0x01, 0x08, "Multi-axis Controller"},
    {0x01, 0x30, "X"},
    {0x01, 0x31, "Y"},
    {0x01, 0x32, "Z"},
    {0x01, 0x33, "Rx"},
    {0x01, 0x34, "Ry"},
    {0x01, 0x35, "Rz"},
    {0x01, 0x36, "Slider"},
    {0x01, 0x37, "Dial"},
    {0x01, 0x38, "Wheel"},
    {0x01, 0x39, "Hat Switch"},
    {0x01, 0x3D, "Start"},
    {0x01, 0x3E, "Select"},
    {0x01, 0x40, "Vx"},
    {0x01, 0x41, "Vy"},
    {0x01, 0x42, "Vz"},
    {0x01, 0x90, "D-pad Up"},
    {0x01, 0x91, "D-pad Down"},
    {0x01, 0x92, "D-pad Right"},
    {0x01, 0x93, "D-pad Left"},
    {0x07, 0x28, "Keyboard Return"},
    {0x07, 0x29, "Keyboard Escape"},
    {0x07, 0x2A, "Keyboard Delete"},
    {0x07, 0x2B, "Keyboard Tab"},
    {0x07, 0x2C, "Keyboard Spacebar"},
    {0x07, 0xE0, "Keyboard Left Control"},
    {0x07, 0xE1, "Keyboard Left Shift"},
    {0x07, 0xE2, "Keyboard Left Alt"},
    {0x07, 0xE3, "Keyboard Left GUI"},
    {0x07, 0xE4, "Keyboard Right Control"},
    {0x07, 0xE5, "Keyboard Right Shift"},
    {0x07, 0xE6, "Keyboard Right Alt"},
    {0x07, 0xE7, "Keyboard Right GUI"},
    {0x08, 0x01, "Num Lock"},
    {0x08, 0x02, "Caps Lock"},
    {0x08, 0x03, "Scroll Lock"},
    {0x08, 0x04, "Compose"},
    {0x08, 0x05, "Kana"},
    {0x08, 0x4B, "Generic Indicator"},
    {0x0C, 0x01, "Consumer Control"},
    {0x0C, 0xB0, "Play"},
    {0x0C, 0xB1, "Pause"},
    {0x0C, 0xB3, "Fast Forward"},
    {0x0C, 0xB4, "Rewind"},
    {0x0C, 0xB5, "Scan Next Track"},
    {0x0C, 0xB6, "Scan Previous Track"},
    {0x0C, 0xB7, "Stop"},
    {0x0C, 0xCD, "Play/Pause"},
    {0x0C, 0xE0, "Volume"},
    {0x0C, 0xE2, "Mute"},
    {0x0C, 0xE9, "Volume Increment"},
    {0x0C, 0xEA, "Volume Decrement"},
};

std::string NameOf(uint32_t page, uint32_t usage) {
    for (const auto& entry : kNames)
        if (entry.page == page && entry.usage == usage)
            return entry.name;
    // Letters run in order: usage 0x04 gives A, 0x07 gives D and 0x1D gives Z.
    if (page == 0x07 && usage >= 0x04 && usage <= 0x1D)
        return std::string("Keyboard ") + char('A' + (usage - 0x04));
    // The digit row starts at 1 and ends with 0: 0x1E gives 1, 0x26 gives 9, and 0x27 needs its
    // own case.
    if (page == 0x07 && usage >= 0x1E && usage <= 0x27)
        return std::string("Keyboard ") + char(usage == 0x27 ? '0' : '1' + (usage - 0x1E));
    // Usage 0 is not a button here and falls through to the numbers.
    if (page == 0x09 && usage >= 1 && usage <= 0xFFFF)
        return "Button " + std::to_string(usage);
    char text[48];
    // The masks hold each number to four digits, so the text is 24 characters long and fits.
    std::snprintf(text, sizeof text, "Page 0x%04X Usage 0x%04X", page & 0xFFFFu, usage & 0xFFFFu);
    return text;
}

void Copy(const std::string& text, char* buffer) {
    if (!buffer)
        return;
    // The buffer must hold kHidNameBufferBytes; one of them is kept back for the terminator, so
    // longer text is cut.
    const size_t count = std::min(text.size(), kHidNameBufferBytes - 1);
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
}

} // namespace

void HIDGetUsageName(uint32_t usagePage, uint32_t usage, char* buffer) {
    Copy(NameOf(usagePage, usage), buffer);
}

void HIDGetTypeName(int32_t elementType, char* buffer) {
    // Stays in place for a code the switch does not list, such as 4.
    const char* name = "Unknown Type";
    switch (elementType) {
    case kElementTypeInputMisc:
        name = "Input Misc";
        break;
    case kElementTypeInputButton:
        name = "Input Button";
        break;
    case kElementTypeInputAxis:
        name = "Input Axis";
        break;
    case kElementTypeOutput:
        name = "Output";
        break;
    case kElementTypeFeature:
        name = "Feature";
        break;
    case kElementTypeCollection:
        name = "Collection";
        break;
    default:
        break;
    }
    Copy(name, buffer);
}

} // namespace platform::hid
