/*
 * Ties a MIDI controller to the system's endpoints by the names in its bundle's Info.plist and
 * sends messages for its script. LoadValuesFromBundleInfoPlist fills the keys first; Initialise
 * then claims a source and, if a send port is named, a destination. Claimed handles go into sets
 * held by the shared support, so that two controllers with equal keys get different endpoints.
 * Script calls arrive through the table from Interface, and MIDI_SendPacket works only after a
 * destination was claimed.
 */
#include "controllers/midi/DJControllerMIDI.h"

#include "bundle/Bundle.h"
#include "controllers/ControllerInterface.h"
#include "controllers/midi/DJControllerMIDIHardwareControlInputPort.h"
#include "controllers/midi/DJControllerMIDISupport.h"

using namespace platform::script;
using platform::midi::MidiEndpoint;

namespace {

constexpr char kOutputPortName[] = "Hardware Control Output";

// One row joins an Info.plist key to the member that takes its value and to the name written in
// the log, so reading and logging use the same table.
struct InfoKey {
    const char* key;
    QString DJControllerMIDI::*property;
    const char* shownName;
};

// Read, and logged, in this order.
const InfoKey kInfoKeys[] = {
    {"ControllerMIDIManufacturer", &DJControllerMIDI::MIDIManufacturer, "MIDIManufacturer"},
    {"ControllerMIDIModel", &DJControllerMIDI::MIDIModel, "MIDIModel"},
    {"ControllerMIDIReceivePortName", &DJControllerMIDI::MIDIReceivePortName, "MIDIReceivePortName"},
    {"ControllerMIDISendPortName", &DJControllerMIDI::MIDISendPortName, "MIDISendPortName"},
};

// A missing text and an empty one come out the same.
QString Text(const std::optional<std::string>& text) {
    return text ? QString::fromStdString(*text) : QString();
}

// Empty matches anything; otherwise the endpoint must have the text exactly.
bool KeyMatches(const QString& key, const std::optional<std::string>& text) {
    // An endpoint without the text fails any key that is not empty: a key of "Deck" matches
    // neither a missing name nor "Deck 2".
    return key.isEmpty() || key == Text(text);
}

} // namespace

DJControllerMIDISupport& DJControllerMIDI::Support() const {
    return DJControllerMIDISupport::Of(Registry());
}

// The base class has the first say, and nothing is read here if it refuses. The members keep what
// was read even when the answer is false.
bool DJControllerMIDI::LoadValuesFromBundleInfoPlist(const platform::bundle::Bundle& bundle) {
    if (!DJController::LoadValuesFromBundleInfoPlist(bundle))
        return false;
    for (const InfoKey& row : kInfoKeys)
        this->*row.property = GetStringFromCFObject(bundle.ValueForInfoDictionaryKey(row.key));
    // Both strings go into one call of arg, which fills them in together, so a percent sign in a
    // value from the bundle is not taken for a place marker.
    for (const InfoKey& row : kInfoKeys)
        Log(QStringLiteral("--iiii-- %1 is %2").arg(QLatin1String(row.shownName), this->*row.property));
    // At least one key that applies to sources must be given. With all three empty, Matches would
    // accept every source, since an empty key matches anything. A send port name alone is not
    // enough, as it plays no part in choosing a source.
    return !MIDIManufacturer.isEmpty() || !MIDIModel.isEmpty() || !MIDIReceivePortName.isEmpty();
}

void DJControllerMIDI::AddToDictionaries() {
    AddToClassDictionary(Support().MIDIControllers,
                         QStringLiteral("--iiii-- Added a DJControllerMIDI to the dictionary"));
    DJController::AddToDictionaries();
}

void DJControllerMIDI::RemoveFromDictionaries() {
    std::optional<ControllerDictionary>& controllers = Support().MIDIControllers;
    // The dictionary is optional and may not exist, in which case there is nothing to remove or
    // count here. The base class's removal runs either way.
    if (controllers) {
        RemoveFromClassDictionary(controllers,
                                  QStringLiteral("--iiii-- Removed a DJControllerMIDI from the dictionary"));
        Log(QStringLiteral("--iiii-- There are now %1 DJControllerMIDIs in the dictionary")
                .arg(controllers->Count()));
    }
    DJController::RemoveFromDictionaries();
}

// Serves sources and destinations alike; `nameKey` is the receive or the send port name. All three
// texts are logged before the verdict, so the log shows why an endpoint was passed over. `index`
// is used for the log only.
bool DJControllerMIDI::Matches(const MidiEndpoint& endpoint, size_t index, const QString& nameKey) const {
    const std::pair<const char*, const std::optional<std::string>*> texts[] = {
        {"Manufacturer", &endpoint.manufacturer}, {"Model", &endpoint.model}, {"Name", &endpoint.name}};
    for (const auto& [what, text] : texts)
        Log(*text ? QStringLiteral("--iiii-- Found MIDI EndPoint %1 with %2 of %3")
                        .arg(index)
                        .arg(QLatin1String(what), Text(*text))
                  : QStringLiteral("--iiii-- Found MIDI EndPoint %1 with no %2")
                        .arg(index)
                        .arg(QLatin1String(what)));
    return KeyMatches(MIDIManufacturer, endpoint.manufacturer) && KeyMatches(MIDIModel, endpoint.model) &&
           KeyMatches(nameKey, endpoint.name);
}

// Takes the first matching source that no other controller holds. If sources 0 and 2 both match,
// the first controller gets 0; a second one with the same keys skips 0 and gets 2.
bool DJControllerMIDI::ClaimSource() {
    DJControllerMIDISupport& support = Support();
    platform::midi::MidiBackend& backend = support.MIDIHardwareControlClient.Backend();
    const std::vector<MidiEndpoint> sources = backend.Sources();
    for (size_t i = 0; i < sources.size(); ++i) {
        Log(QStringLiteral("--iiii-- Checking MIDI event source %1 to see if it is a %2")
                .arg(i)
                .arg(ControllerName));
        if (!Matches(sources[i], i, MIDIReceivePortName))
            continue;
        Log(QStringLiteral("--iiii-- MIDI EndPoint %1 is a match for %2").arg(i).arg(ControllerName));
        auto& used = support.UsedMIDIReceiveEndpointHandles;
        if (!used)
            used.emplace();
        if (used->contains(sources[i].handle)) {
            Log(QStringLiteral("--iiii-- We have already accounted for this endpoint, so skip it this time"));
            continue;
        }
        const int32_t status =
            backend.ConnectSource(support.MIDIHardwareControlInputPort->Handle(), sources[i].handle);
        // A failed connection ends the search, and later matches are not tried. The handle joins
        // the used set only after success, so the failed source stays free for another controller.
        if (status != 0) {
            Log(QStringLiteral("--!!!!-- Error connecting Source %1 to input port: %2").arg(i).arg(status));
            return false;
        }
        myMIDIReceiveEventsPort = sources[i].handle;
        used->insert(sources[i].handle);
        return true;
    }
    Log(QStringLiteral("--!!!!-- Couldn't find a MIDI event receiver port"));
    return false;
}

// Gives 1 when a destination was claimed, 0 when none matched or every match was already taken,
// and -1 when there are no destinations or the port could not be made. The -1 cases write their
// own log line; for 0 the caller does.
int DJControllerMIDI::ClaimDestination() {
    DJControllerMIDISupport& support = Support();
    platform::midi::MidiBackend& backend = support.MIDIHardwareControlClient.Backend();
    const std::vector<MidiEndpoint> destinations = backend.Destinations();
    if (destinations.empty()) {
        Log(QStringLiteral("--!!!!-- No MIDI targets found"));
        return -1;
    }
    for (size_t j = 0; j < destinations.size(); ++j) {
        Log(QStringLiteral("--iiii-- Checking MIDI event target %1 to see if it is a %2")
                .arg(j)
                .arg(ControllerName));
        if (!Matches(destinations[j], j, MIDISendPortName))
            continue;
        Log(QStringLiteral("--iiii-- MIDI EndPoint %1 is a match for %2").arg(j).arg(ControllerName));
        auto& used = support.UsedMIDISendEndpointHandles;
        if (!used)
            used.emplace();
        if (used->contains(destinations[j].handle)) {
            Log(QStringLiteral("--iiii-- We have already accounted for this endpoint, so skip it this time"));
            continue;
        }
        // Each claim makes an output port of its own, whereas sources are all connected to the one
        // shared input port. The members are set only after success, so MIDI_SendPacket never sees
        // a port without its endpoint.
        int32_t port = 0;
        const int32_t status = backend.CreateOutputPort(kOutputPortName, port);
        if (status != 0) {
            Log(QStringLiteral("--!!!!-- Error connecting Target %1 to output port: %2").arg(j).arg(status));
            return -1;
        }
        myMIDISendEventsPort = port;
        myMIDISendEventsEndpoint = destinations[j].handle;
        used->insert(destinations[j].handle);
        return 1;
    }
    return 0;
}

bool DJControllerMIDI::Initialise() {
    DJControllerMIDISupport& support = Support();
    // The set-up is shared, so it is started only while its flag is unset. Its outcome is read
    // from a second flag, which lets later controllers learn of an earlier failure.
    if (!support.MIDISupportHasBeenInitialised)
        support.InitialiseMIDISupport();
    if (!support.MIDISupportWasInitialisedSuccessfully) {
        Log(QStringLiteral("--!!!!-- Unable to initialise the MIDI manager"));
        return false;
    }
    if (support.MIDIHardwareControlClient.Backend().Sources().empty()) {
        Log(QStringLiteral("--!!!!-- No MIDI sources found"));
        return false;
    }
    if (!ClaimSource())
        return false;
    // Without a send port name the controller only receives: no destination is sought and
    // MIDI_SendPacket will answer false. This also means that ClaimDestination always has a name
    // to compare, so manufacturer and model alone never pick a destination.
    if (MIDISendPortName.isEmpty())
        return DJController::Initialise();
    const int claimed = ClaimDestination();
    if (claimed < 0)
        return false;
    if (claimed == 0) {
        Log(QStringLiteral("--!!!!-- Couldn't find the specified event target"));
        return false;
    }
    return DJController::Initialise();
}

void DJControllerMIDI::TidyUpAfterInitialisingControllers(DJControllerRegistry& registry) {
    // Works from the registry, not from a controller, and does nothing when no MIDI support
    // exists.
    if (registry.MIDISupport)
        registry.MIDISupport->TidyUpAfterInitialisingControllers();
}

// Checks every argument and builds the whole packet before the backend is touched, so one bad byte
// means that nothing is sent. Refusals for a bad value are logged with the value; a missing
// destination gives a plain false.
bool DJControllerMIDI::MIDI_SendPacket(int64_t channel, int64_t type, int64_t firstByte,
                                       std::span<const int64_t> further) {
    // Kept to their low 8 bits these would turn into other messages: channel 16 makes a note
    // on a polyphonic pressure.
    const auto refuse = [this](const QString& why) {
        Log(QStringLiteral("--iiii-- MIDI_SendPacket sent nothing: ") + why);
        return false;
    };
    if (channel < 0 || channel > 15)
        return refuse(QStringLiteral("the channel %1 is outside 0 to 15").arg(channel));
    if (type < 0 || type > 7)
        return refuse(QStringLiteral("the message type %1 is outside 0 to 7").arg(type));
    // Channel messages carry data bytes of 7 bits; system messages may carry any byte.
    const int64_t highestByte = type == 7 ? 255 : 127;
    std::vector<uint8_t> packet;
    packet.reserve(further.size() + 2);
    // The status byte has its top bit set, the type in the next three bits and the channel in the
    // low four. Type 1 on channel 2 gives 16 + 2 + 128 = 146, a note on. The largest case, type 7
    // with 15, gives 255 and still fits the byte.
    packet.push_back(uint8_t(type * 16 + channel + 128));
    const auto add = [&](int64_t byte) {
        if (byte < 0 || byte > highestByte)
            return false;
        packet.push_back(uint8_t(byte));
        return true;
    };
    // A first byte of 200 is refused for type 1, where the limit is 127, but accepted for type 7,
    // where it is 255.
    if (!add(firstByte))
        return refuse(QStringLiteral("the byte %1 is outside 0 to %2").arg(firstByte).arg(highestByte));
    for (const int64_t byte : further)
        if (!add(byte))
            return refuse(QStringLiteral("the byte %1 is outside 0 to %2").arg(byte).arg(highestByte));
    DJControllerMIDISupport& support = Support();
    platform::midi::MidiBackend& backend = support.MIDIHardwareControlClient.Backend();
    // Port and endpoint are set by ClaimDestination, so this also covers a controller that only
    // receives or was never initialised.
    if (!backend.IsOpen() || !myMIDISendEventsPort || !myMIDISendEventsEndpoint)
        return false;
    // The send's own status is not looked at: the packet left, as far as the script can tell.
    backend.Send(*myMIDISendEventsPort, *myMIDISendEventsEndpoint, packet);
    return true;
}

// The table is built on the first call and then shared by all controllers of this class. Its rows
// therefore hold no controller; each is handed one at the time of the call.
const ControllerInterface& DJControllerMIDI::Interface() const {
    static const ControllerInterface table = [] {
        ControllerInterface rows;
        AddActions(rows);
        AddControllerRows(rows);
        const Type integer = Scalar(TypeKind::Int32);
        // The cast is unchecked, so rows of this table must be run only on a DJControllerMIDI. The
        // helper captures nothing and is copied into each row, because the rows outlive the
        // function that builds them.
        const auto self = [](DJController& controller) -> DJControllerMIDI& {
            return static_cast<DJControllerMIDI&>(controller);
        };
        rows.AddOperation(
            "MIDI_SendPacket", {integer, integer, integer}, Scalar(TypeKind::Boolean),
            [self](DJController& controller, std::span<Value> arguments) {
                std::vector<int64_t> further;
                // The three declared parameters are read directly as integers, while whatever
                // follows them is tested and converted one by one.
                for (const Value& argument : arguments.subspan(3)) {
                    // Not a number: out of every range, refused with the others.
                    const std::optional<Value> byte = argument.IsArray() || !IsNumeric(argument.kind)
                                                          ? std::nullopt
                                                          : Convert(argument, TypeKind::Int64);
                    // A failed conversion also becomes -1, which lies below the lowest allowed
                    // byte. Further arguments of 64 and an array thus become 64 and -1, and the
                    // packet is refused as a whole.
                    further.push_back(byte ? byte->integer : -1);
                }
                return BooleanValue(self(controller)
                                        .MIDI_SendPacket(arguments[0].integer, arguments[1].integer,
                                                         arguments[2].integer, further));
            },
            true);
        // The same message with its further bytes in one array. The elements are declared as
        // integers, so they are taken without conversion, and a null array adds no bytes.
        rows.AddOperation(
            "MIDI_SendPacketArray", {integer, integer, integer, ArrayOf(TypeKind::Int32)},
            Scalar(TypeKind::Boolean), [self](DJController& controller, std::span<Value> arguments) {
                std::vector<int64_t> further;
                if (const ArrayData* elements = arguments[3].Array())
                    for (const Value& element : *elements)
                        further.push_back(element.integer);
                return BooleanValue(self(controller)
                                        .MIDI_SendPacket(arguments[0].integer, arguments[1].integer,
                                                         arguments[2].integer, further));
            });
        rows.AddOperation("InitialiseMIDIJogWheelMovement", {integer}, Scalar(TypeKind::Void),
                          [self](DJController& controller, std::span<Value> arguments) {
                              self(controller).InitialiseMIDIJogWheelMovement(int32_t(arguments[0].integer));
                              return Value();
                          });
        return rows;
    }();
    return table;
}
