/*
 * Sets up one MIDI client with one input port and routes what arrives there. Of creates the
 * support object on first use; InitialiseMIDISupport then opens the client, checks that there are
 * sources and makes the port. From then on the client's two handlers pass packets and lost sources
 * to the port object, which looks up the owning controller. The tidy-up acts on the two flags that
 * set-up leaves behind.
 */
#include "controllers/midi/DJControllerMIDISupport.h"

#include "controllers/midi/DJControllerMIDIHardwareControlInputPort.h"
#include "core/ModLogging.h"
#include "midi/AlsaMidiBackend.h"

namespace {

constexpr char kClientName[] = "Quendal";
constexpr char kInputPortName[] = "Hardware Control Input";

void Info(const QString& text) {
    ModLogging::LogInfoEvent(text);
}

} // namespace

DJControllerMIDISupport::DJControllerMIDISupport(std::shared_ptr<platform::midi::MidiBackend> backend)
    : MIDIHardwareControlClient(std::move(backend)) {}

// The client goes first: its input is joined before the port that takes it is destroyed.
DJControllerMIDISupport::~DJControllerMIDISupport() {
    MIDIHardwareControlClient.Close();
}

DJControllerMIDISupport& DJControllerMIDISupport::Of(DJControllerRegistry& registry) {
    if (!registry.MIDISupport)
        registry.MIDISupport =
            std::make_unique<DJControllerMIDISupport>(std::make_shared<platform::midi::AlsaMidiBackend>());
    return *registry.MIDISupport;
}

void DJControllerMIDISupport::InitialiseMIDISupport() {
    Info(QStringLiteral("++++++++++++++++ Setting up MIDI Control ++++++++++++++++"));
    // Set before any step that can fail, so the tidy-up also handles a set-up that stopped
    // part-way.
    MIDISupportHasBeenInitialised = true;
    Info(QStringLiteral("About to initialise MIDI Client"));
    const int32_t status = MIDIHardwareControlClient.Open(
        kClientName,
        [this](int32_t source, std::span<const uint8_t> packet) {
            // Open receives both handlers before the port object exists, so each tests the
            // pointer; input arriving earlier is dropped.
            if (MIDIHardwareControlInputPort) {
                const std::span<const uint8_t> packets[] = {packet};
                MIDIHardwareControlInputPort->Event_Read(source, packets);
            }
        },
        [this](int32_t source) {
            if (MIDIHardwareControlInputPort)
                MIDIHardwareControlInputPort->SourceGone(source);
        });
    Info(QStringLiteral("Initialised MIDI Client with error of %1").arg(status));
    if (status != 0) {
        Info(QStringLiteral("MidiClient Init failed: %1").arg(status));
        MIDISupportWasInitialisedSuccessfully = false;
        return;
    }
    platform::midi::MidiBackend& backend = MIDIHardwareControlClient.Backend();
    const size_t sources = backend.Sources().size();
    Info(QStringLiteral("MIDI Client has %1 sources").arg(sources));
    // Without a source the client closes at once and no port object is made, so the pointer stays
    // null.
    if (sources == 0) {
        MIDIHardwareControlClient.Close();
        MIDISupportWasInitialisedSuccessfully = false;
        return;
    }
    int32_t handle = 0;
    const int32_t portStatus = backend.CreateInputPort(kInputPortName, handle);
    MIDIHardwareControlInputPort = std::make_unique<DJControllerMIDIHardwareControlInputPort>(*this, handle);
    Info(QStringLiteral("Created MIDI input port with handle of %1").arg(handle));
    // Success rests on the handle, not on portStatus. With handle 0 the port object still exists,
    // and the client stays open until the tidy-up or the destructor closes it.
    MIDISupportWasInitialisedSuccessfully = handle != 0;
    if (handle == 0)
        Info(QStringLiteral("Error creating MIDI port: %1").arg(portStatus));
}

void DJControllerMIDISupport::TidyUpAfterInitialisingControllers() {
    if (!MIDISupportHasBeenInitialised)
        return;
    if (!MIDISupportWasInitialisedSuccessfully || !MIDIControllers || MIDIControllers->Count() == 0)
        MIDIHardwareControlClient.Close();
}
