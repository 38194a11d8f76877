// The memory blocks a controller's scripts work on by handle.
#include "controllers/DJController.h"

#include "core/Exceptions.h"

#include <algorithm>
#include <cstring>

namespace {

// The log text for a handle the registry does not know; member is the name of the operation that
// was given it.
QString NotRegistered(const char* member) {
    return QStringLiteral("--mmmm-- %1 has a KeyNotFoundException").arg(QLatin1String(member));
}

} // namespace

// Makes the registry at its first use. The methods below go through here because the optional may
// still be empty.
ScriptMemoryBlockRegistry& DJController::Blocks() {
    if (!ScriptMemoryBlocks)
        ScriptMemoryBlocks.emplace();
    return *ScriptMemoryBlocks;
}

// Has three outcomes: a live handle gives its block, a released one throws NilObjectException, and
// an unregistered one is logged and gives null. Callers therefore have to test for null, and may
// be left by an exception before they have changed anything.
MemoryBlock* DJController::Lookup(int32_t handle, const char* member) {
    ScriptMemoryBlockRegistry& blocks = Blocks();
    switch (blocks.State(handle)) {
    case ScriptMemoryBlockRegistry::HandleState::Live:
        return blocks.Find(handle);
    case ScriptMemoryBlockRegistry::HandleState::Released:
        throw NilObjectException(QStringLiteral("The memory block %1 was released").arg(handle));
    case ScriptMemoryBlockRegistry::HandleState::Unregistered:
        break;
    }
    Log(NotRegistered(member));
    return nullptr;
}

// Used for the second operand and the result. With no bytes to process, a released handle gives
// null and the operation ends quietly instead of throwing. An unregistered handle still reaches
// Lookup and is logged, even when there is nothing to do.
MemoryBlock* DJController::LookupOperand(int32_t handle, const char* member, size_t bytesToWorkOn) {
    // A released operand matters only once there is a byte to work on.
    if (bytesToWorkOn == 0 && Blocks().State(handle) == ScriptMemoryBlockRegistry::HandleState::Released)
        return nullptr;
    return Lookup(handle, member);
}

// 0 is the answer for a size of zero or less and for a block that could not be made, so scripts
// can test the handle before using it.
int32_t DJController::MemoryBlock_NewMemoryBlock(int64_t size) {
    if (size <= 0)
        return 0;
    std::shared_ptr<MemoryBlock> block = Blocks().NewBlock(size);
    return block ? Blocks().Register(std::move(block)) : 0;
}

// Where ViewAt finds nothing, the attempt is logged and 0 returned; a view it does find is
// registered like a new block, and scripts then use it by handle.
int32_t DJController::MemoryBlock_NewMemoryBlockFromPtr(int64_t address) {
    // A view over any address would let a script read and write all of the program's memory.
    std::shared_ptr<MemoryBlock> view = Blocks().ViewAt(address);
    if (!view) {
        Log(QStringLiteral("--mmmm-- MemoryBlock_NewMemoryBlockFromPtr: the address is in no memory block of "
                           "this controller"));
        return 0;
    }
    return Blocks().Register(std::move(view));
}

void DJController::MemoryBlock_Release(int32_t handle) {
    Blocks().Release(handle);
}

// Takes a share in a block made elsewhere, so that scripts can reach it by handle. A null block
// registers nothing and gives 0.
int32_t
DJController::MemoryBlock_AddMemoryBlockToScriptMemoryBlockDictionary(std::shared_ptr<MemoryBlock> block) {
    if (!block)
        return 0;
    return Blocks().Register(std::move(block));
}

// An unregistered handle reads as 0, which a script cannot tell from a stored 0; the difference
// shows in the log, under the name passed as member.
uint64_t DJController::MemoryBlock_Read(int32_t handle, int64_t offset, int width, const char* member) {
    MemoryBlock* block = Lookup(handle, member);
    return block ? block->ReadUnsigned(offset, width) : 0;
}

// With an unregistered handle the value is dropped once Lookup has logged it.
void DJController::MemoryBlock_Write(int32_t handle, int64_t offset, int width, uint64_t bits,
                                     const char* member) {
    if (MemoryBlock* block = Lookup(handle, member))
        block->WriteUnsigned(offset, width, bits);
}

// Asks the registry directly instead of through Lookup, so a released handle does not reach the
// branch that throws. Where Find gives no block the size is 0, and an unregistered handle is
// logged as well.
int32_t DJController::MemoryBlock_GetMemoryBlockSizeFromHash(int32_t handle) {
    ScriptMemoryBlockRegistry& blocks = Blocks();
    if (blocks.State(handle) == ScriptMemoryBlockRegistry::HandleState::Unregistered)
        Log(NotRegistered("MemoryBlock_GetMemoryBlockSizeFromHash"));
    const MemoryBlock* block = blocks.Find(handle);
    return block ? int32_t(block->Size()) : 0;
}

// Follows the same pattern as the size query, with 0 for a handle that has no block.
int64_t DJController::MemoryBlock_GetMemoryBlockAddressFromHash(int32_t handle) {
    ScriptMemoryBlockRegistry& blocks = Blocks();
    if (blocks.State(handle) == ScriptMemoryBlockRegistry::HandleState::Unregistered)
        Log(NotRegistered("MemoryBlock_GetMemoryBlockAddressFromHash"));
    const MemoryBlock* block = blocks.Find(handle);
    return block ? block->Address() : 0;
}

std::string DJController::MemoryBlock_GetStringValue(int32_t handle, int64_t offset, int64_t length) {
    MemoryBlock* block = Lookup(handle, "MemoryBlock_GetStringValue");
    return block ? block->ReadBytes(offset, length) : std::string();
}

void DJController::MemoryBlock_SetStringValue(int32_t handle, int64_t offset, const std::string& value,
                                              int64_t length) {
    MemoryBlock* block = Lookup(handle, "MemoryBlock_SetStringValue");
    if (!block)
        return;
    // Stands before the pointer arithmetic and the casts to size_t, in which a negative length
    // would turn into a huge count. memcpy and memset check nothing themselves.
    block->CheckRange(offset, length);
    uint8_t* bytes = block->Data() + offset;
    // Exactly length bytes are written. With length 4, a value of 2 bytes is followed by 2 zeros,
    // and a value of 6 bytes is cut to its first 4, with no zero added at the end.
    const size_t copied = std::min(value.size(), size_t(length));
    std::memcpy(bytes, value.data(), copied);
    std::memset(bytes + copied, 0, size_t(length) - copied);
}

void DJController::MemoryBlock_CopyBytes(int32_t source, int32_t destination, int64_t sourceOffset,
                                         int64_t count, int64_t destinationOffset) {
    // The source is resolved first, so an unregistered source ends the call before the destination
    // handle is looked at.
    MemoryBlock* from = Lookup(source, "MemoryBlock_CopyBytes");
    if (!from)
        return;
    MemoryBlock* to = Lookup(destination, "MemoryBlock_CopyBytes");
    if (!to)
        return;
    // Both ranges are checked before a byte moves, so a failed check on the destination leaves it
    // as it was.
    from->CheckRange(sourceOffset, count);
    to->CheckRange(destinationOffset, count);
    // memmove rather than memcpy, since both handles may lead to the same memory, through one
    // block or a view of it, and the ranges may overlap.
    if (count > 0)
        std::memmove(to->Data() + destinationOffset, from->Data() + sourceOffset, size_t(count));
}

// The first operand sets the length of the result. Where the second is shorter, the remaining
// bytes become 0 for Or and XOr too: with 4 bytes in a and 2 in b, bytes 2 and 3 of the result are
// 0. Extra bytes of a longer b are ignored.
void DJController::MemoryBlock_BigBitwise(BitwiseOperation operation, int32_t a, int32_t b, int32_t result) {
    static constexpr const char* kMembers[] = {"MemoryBlock_BigBitwiseAnd", "MemoryBlock_BigBitwiseOr",
                                               "MemoryBlock_BigBitwiseXOr"};
    // The operation's value is the index, so the names must stand in the order of the enumerators.
    const char* member = kMembers[int(operation)];
    MemoryBlock* first = Lookup(a, member);
    if (!first)
        return;
    MemoryBlock* second = LookupOperand(b, member, first->Size());
    if (!second)
        return;
    MemoryBlock* target = LookupOperand(result, member, first->Size());
    if (!target)
        return;
    const size_t size = first->Size();
    // The result block needs room for the whole first operand. If it is larger, the bytes past
    // that size are left as they were.
    target->CheckRange(0, int64_t(size));
    const uint8_t* x = first->Data();
    const uint8_t* y = second->Data();
    uint8_t* out = target->Data();
    const size_t common = std::min(size, second->Size());
    // Byte by byte, each read before it is written, so the result may be either operand.
    for (size_t k = 0; k < size; ++k) {
        uint8_t value = 0;
        if (k < common) {
            switch (operation) {
            case BitwiseOperation::And:
                value = x[k] & y[k];
                break;
            case BitwiseOperation::Or:
                value = x[k] | y[k];
                break;
            case BitwiseOperation::XOr:
                value = x[k] ^ y[k];
                break;
            }
        }
        out[k] = value;
    }
}

// Writes the inverse of each source byte, so 0x0F becomes 0xF0. A byte is read before its place is
// written, which allows source and result to be the same block.
void DJController::MemoryBlock_BigBitwiseOnesComplement(int32_t source, int32_t result) {
    const char* member = "MemoryBlock_BigBitwiseOnesComplement";
    MemoryBlock* from = Lookup(source, member);
    if (!from)
        return;
    MemoryBlock* target = LookupOperand(result, member, from->Size());
    if (!target)
        return;
    const size_t size = from->Size();
    target->CheckRange(0, int64_t(size));
    for (size_t k = 0; k < size; ++k)
        target->Data()[k] = uint8_t(~from->Data()[k]);
}

// Sets the flag on the block and leaves the stored bytes as they are.
void DJController::MemoryBlock_SetIsLittleEndian(int32_t handle, bool value) {
    if (MemoryBlock* block = Lookup(handle, "MemoryBlock_SetLittleEndian"))
        block->littleEndian = value;
}

// false stands for a block whose flag is off and also for an unregistered handle, which is logged.
bool DJController::MemoryBlock_GetIsLittleEndian(int32_t handle) {
    MemoryBlock* block = Lookup(handle, "MemoryBlock_GetLittleEndian");
    return block && block->littleEndian;
}
