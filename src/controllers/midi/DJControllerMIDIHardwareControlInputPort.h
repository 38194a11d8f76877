#pragma once
// The one input port of the program's MIDI client: every claimed source is connected to it.
// Its read event runs on the main thread, in the order the packets arrived, and hands each
// packet to the ReceiveEvent script of the controller that claimed the packet's source.
#include <array>
#include <cstdint>
#include <span>

class DJControllerMIDI;
class DJControllerMIDISupport;

class DJControllerMIDIHardwareControlInputPort {
public:
    DJControllerMIDIHardwareControlInputPort(DJControllerMIDISupport& support, int32_t handle)
        : support_(support), handle_(handle) {}

    // The port's handle; 0 when it could not be made.
    int32_t Handle() const { return handle_; }

    // The packets of `source`, in order: each one run of the owner's ReceiveEvent script with
    // the six values of PacketValues. Packets of a source no controller owns are ignored.
    void Event_Read(int32_t source, std::span<const std::span<const uint8_t>> packets);
    // The source's device is gone: a button held on it will never be released, so its
    // controller forgets every held button (a held control's timer then ends).
    void SourceGone(int32_t source);

    // Channel (status AND 0x0F), message type ((status AND 0x70) >> 4), the second and third
    // bytes (0 past the packet's end), the packet's size in bytes.
    static std::array<int32_t, 5> PacketValues(std::span<const uint8_t> packet);

private:
    DJControllerMIDI* Owner(int32_t source) const;

    DJControllerMIDISupport& support_;
    int32_t handle_;
};
