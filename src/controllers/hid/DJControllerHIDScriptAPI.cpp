// The HID controller's calls for its scripts: elements by cookie, long values and reports
// from the scripts' memory blocks.
#include "controllers/hid/DJControllerHID.h"

#include "core/Exceptions.h"

namespace {

// Gives lines such as "--hhhh-- HIDElement_SetValue has a KeyNotFoundException". The ending brings
// its own leading space.
QString Line(const char* member, const char* ending) {
    return QStringLiteral("--hhhh-- ") + QLatin1String(member) + QLatin1String(ending);
}

} // namespace

// The element calls other than HIDElement_Exists look their cookie up here. No map means no device
// and throws, while a map without the cookie is an ordinary case: it is logged and gives null,
// which callers turn into -1, an empty text or nothing. The pointer leads into the map, so it must
// not be kept past a new Initialise, which replaces the map.
HIDElement* DJControllerHID::FindElement(int32_t cookie, const char* member, const char* lineEnd) {
    if (!myHIDElements)
        throw NilObjectException(QStringLiteral("The HID controller has no device"));
    auto entry = myHIDElements->find(cookie);
    if (entry == myHIDElements->end()) {
        Log(Line(member, lineEnd));
        return nullptr;
    }
    return &entry->second;
}

int32_t DJControllerHID::HIDElement_TransactionAddThisElement(int32_t cookie) {
    HIDElement* element = FindElement(cookie, "HIDElement_TransactionAddThisElement");
    // The -1 is this layer's own answer for an absent cookie; otherwise the element's status
    // passes through unchanged.
    return element ? element->TransactionAddThisElement() : -1;
}

int32_t DJControllerHID::HIDElement_TransactionClear(int32_t cookie) {
    HIDElement* element = FindElement(cookie, "HIDElement_TransactionClear");
    return element ? element->TransactionClear() : -1;
}

int32_t DJControllerHID::HIDElement_TransactionCommit(int32_t cookie) {
    HIDElement* element = FindElement(cookie, "HIDElement_TransactionCommit");
    return element ? element->TransactionCommit() : -1;
}

int32_t DJControllerHID::HIDElement_TransactionSetValue(int32_t cookie, int32_t value) {
    HIDElement* element = FindElement(cookie, "HIDElement_TransactionSetValue");
    return element ? element->TransactionSetValue(value) : -1;
}

void DJControllerHID::HIDElement_SetValue(int32_t cookie, int32_t value) {
    if (HIDElement* element = FindElement(cookie, "HIDElement_SetValue"))
        element->SetValue(value);
}

int32_t DJControllerHID::HIDElement_Integer(const char* member, ElementInteger answer, int32_t cookie) {
    HIDElement* element = FindElement(cookie, member);
    // Calls whichever getter the binding table supplied on the element found; the member name
    // plays no part in the result.
    return element ? (element->*answer)() : -1;
}

QString DJControllerHID::HIDElement_Text(const char* member, ElementText answer, int32_t cookie) {
    HIDElement* element = FindElement(cookie, member);
    return element ? (element->*answer)() : QString();
}

bool DJControllerHID::HIDElement_Exists(int32_t cookie) const {
    // Testing the optional first gives false without a device, where FindElement would throw.
    return myHIDElements && myHIDElements->contains(cookie);
}

MemoryBlock* DJControllerHID::BlockFor(int32_t handle, const QString& absentLine) {
    // A script may pass a handle before the controller has a block registry; creating it here
    // keeps the lookups below from reading an empty optional.
    if (!ScriptMemoryBlocks)
        ScriptMemoryBlocks.emplace();
    // Separates an unknown handle from a released one, so that only the unknown one is logged.
    if (ScriptMemoryBlocks->State(handle) == ScriptMemoryBlockRegistry::HandleState::Unregistered) {
        Log(absentLine);
        return nullptr;
    }
    return ScriptMemoryBlocks->Find(handle); // null for a released handle
}

int32_t DJControllerHID::SetLongValue(int32_t cookie, int32_t size, int32_t handle, const char* member,
                                      bool transaction) {
    // The checks run in the order block, cookie, size, and the first to fail ends the call. A bad
    // handle thus answers -1 even without a device, where a live one would go on to raise
    // NilObjectException.
    const MemoryBlock* block = BlockFor(
        handle, Line(member, " has a KeyNotFoundException when retrieving the long value's MemoryBlock"));
    if (!block)
        return -1;
    HIDElement* element = FindElement(cookie, member, " has a KeyNotFoundException finding the HIDElement");
    if (!element)
        return -1;
    // The size comes from the script: never read outside its block.
    if (size < 0 || size_t(size) > block->Size())
        return -1;
    // The span covers the whole block and size says how much of it to use: for 8 bytes of a
    // 32-byte block, the element gets 8 and a span of 32. A size of 0 or of exactly the block's
    // length passes the check.
    const std::span<const uint8_t> bytes(block->Data(), block->Size());
    return transaction ? element->TransactionSetLongValue(size, bytes) : element->SetLongValue(size, bytes);
}

int32_t DJControllerHID::HIDElement_SetLongValue(int32_t cookie, int32_t size, int32_t handle) {
    return SetLongValue(cookie, size, handle, "HIDElement_SetLongValue", false);
}

int32_t DJControllerHID::HIDElement_TransactionSetLongValue(int32_t cookie, int32_t size, int32_t handle) {
    return SetLongValue(cookie, size, handle, "HIDElement_TransactionSetLongValue", true);
}

// Takes no size, unlike the long-value calls: the block's length is the report's length, so a
// script has to make its block as long as the report.
int32_t DJControllerHID::HIDDevice_SetReport(uint32_t reportType, uint32_t reportID, int32_t handle) {
    const MemoryBlock* block =
        BlockFor(handle, Line("HIDDevice_SetReport",
                              " has a KeyNotFoundException when retrieving the report value's MemoryBlock"));
    if (!block)
        return -1;
    if (!myHIDDevice)
        throw NilObjectException(QStringLiteral("The HID controller has no device"));
    return myHIDDevice->SetReport(reportType, reportID,
                                  std::span<const uint8_t>(block->Data(), block->Size()));
}
