#pragma once
// Statuses of the phone file service (0 is success) and the steps a phone is reached by.
#include <cstdint>

namespace platform {

constexpr int32_t kPhoneErrInvalidHandle = -3601; // 0, stale or closed device/connection/file id
constexpr int32_t kPhoneErrState = -3602;      // a step before its prerequisite (no connect, no session...)
constexpr int32_t kPhoneErrNoDevice = -3603;   // no such phone attached, or the USB mux daemon is not running
constexpr int32_t kPhoneErrConnect = -3604;    // the phone's lockdown service could not be reached
constexpr int32_t kPhoneErrPairing = -3605;    // this computer is not paired with (trusted by) the phone
constexpr int32_t kPhoneErrSession = -3606;    // starting or stopping the lockdown session failed
constexpr int32_t kPhoneErrService = -3607;    // the phone refused to start its file service
constexpr int32_t kPhoneErrConnection = -3608; // the file-service connection could not be opened or closed
constexpr int32_t kPhoneErrNotFound = -3609;   // no file at that path
constexpr int32_t kPhoneErrIO = -3610;         // a file-service request failed
constexpr int32_t kPhoneErrBadArgument = -3611; // empty path, null buffer

// The steps of reaching a phone's files, in the order they are taken; each maps to one call
// of the service and of its backends.
enum class PhoneStep {
    Connect,
    ValidatePairing,
    StartSession,
    StartService,
    OpenConnection,
    FileInfoOpen,
    KeyValueRead,
    KeyValueClose,
    FileOpen,
    FileRead,
    FileClose,
    CloseConnection,
    StopSession,
    Disconnect,
};
constexpr int kPhoneStepCount = int(PhoneStep::Disconnect) + 1;

} // namespace platform
