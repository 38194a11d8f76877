#include "controllers/midi/DJControllerMIDIHardwareControlInputPort.h"

#include "controllers/MemoryBlock.h"
#include "controllers/midi/DJControllerMIDI.h"
#include "controllers/midi/DJControllerMIDISupport.h"

using namespace platform::script;

namespace {

// Packets this long or longer are also handed over whole, as a memory block.
constexpr size_t kWholePacketBytes = 4;

} // namespace

std::array<int32_t, 5>
DJControllerMIDIHardwareControlInputPort::PacketValues(std::span<const uint8_t> packet) {
    const auto byte = [&packet](size_t at) { return at < packet.size() ? int32_t(packet[at]) : 0; };
    return {byte(0) & 0x0F, (byte(0) & 0x70) >> 4, byte(1), byte(2), int32_t(packet.size())};
}

DJControllerMIDI* DJControllerMIDIHardwareControlInputPort::Owner(int32_t source) const {
    if (!support_.MIDIControllers)
        return nullptr;
    for (size_t i = 0; i < support_.MIDIControllers->Count(); ++i) {
        auto* controller = dynamic_cast<DJControllerMIDI*>(&support_.MIDIControllers->ValueAt(i));
        if (controller && controller->myMIDIReceiveEventsPort == source)
            return controller;
    }
    return nullptr;
}

void DJControllerMIDIHardwareControlInputPort::Event_Read(int32_t source,
                                                          std::span<const std::span<const uint8_t>> packets) {
    DJControllerMIDI* found = Owner(source);
    if (!found)
        return;
    // A script may take its controller out of the dictionary while it runs.
    const std::shared_ptr<DJController> owner = found->shared_from_this();
    for (const std::span<const uint8_t> packet : packets) {
        std::vector<Value> values;
        values.reserve(6);
        for (const int32_t value : PacketValues(packet))
            values.push_back(IntegerValue(TypeKind::Int32, value));
        int32_t handle = 0;
        if (packet.size() >= kWholePacketBytes)
            handle = owner->MemoryBlock_AddMemoryBlockToScriptMemoryBlockDictionary(
                MemoryBlock::FromBytes(packet));
        values.push_back(IntegerValue(TypeKind::Int32, handle));
        // The block is the script's only while the run for this packet lasts, also when the run
        // waits for an earlier one.
        std::vector<int32_t> releaseAfter;
        if (handle != 0)
            releaseAfter.push_back(handle);
        owner->ReceiveEvent(std::move(values), std::move(releaseAfter));
    }
}

void DJControllerMIDIHardwareControlInputPort::SourceGone(int32_t source) {
    if (DJControllerMIDI* owner = Owner(source))
        if (owner->CurrentlyPressedButtons)
            owner->CurrentlyPressedButtons->clear();
}
