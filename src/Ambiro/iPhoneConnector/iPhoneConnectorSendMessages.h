#pragma once
// The phone connector's messages to the program: events of class 'iPhC', kind 'ICtm',
// posted to the main event queue by the connector's task.
//
// Parameters (names as four-character codes, see fourcc/FourCC.h):
//   'ICpa' Int64  address of the sending iPhoneConnectorData (the object's myParametersRef);
//                 never read through it: the object may be gone by the time it arrives
//   'ICdv' Int32  the phone's device id (iPhoneDevicePtr), by which the program finds it
//   'ICqu' Int64  the object's notification queue, which receives the task's end
//   'ICty' Int32  message type (iPhoneConnectorMessageType)
//   'ICst' Int32  status within the type
//   'ICvp' Int64  address of the database copy (success only, else 0)
//   'ICsz' Int32  byte size of the copy (success only, else 0)
//   'ICos' Int32  a status of the failed step, signed; 0 when not needed
#include "fourcc/FourCC.h"

#include <cstdint>

namespace Ambiro {

class iPhoneConnectorData;

inline constexpr uint32_t kiPhoneConnectorEventClass = platform::FourCC("iPhC");
inline constexpr uint32_t kiPhoneConnectorEventKind = platform::FourCC("ICtm");

namespace iPhoneConnectorParam {
inline constexpr uint32_t kRecord = platform::FourCC("ICpa");
inline constexpr uint32_t kDevice = platform::FourCC("ICdv");
inline constexpr uint32_t kQueue = platform::FourCC("ICqu");
inline constexpr uint32_t kType = platform::FourCC("ICty");
inline constexpr uint32_t kStatus = platform::FourCC("ICst");
inline constexpr uint32_t kCopy = platform::FourCC("ICvp");
inline constexpr uint32_t kSize = platform::FourCC("ICsz");
inline constexpr uint32_t kOSStatus = platform::FourCC("ICos");
} // namespace iPhoneConnectorParam

enum iPhoneConnectorMessageType : uint32_t {
    kiPhoneConnectorMessage_Stage = 1,
    kiPhoneConnectorMessage_FatalError = 2,   // always the task's last message
    kiPhoneConnectorMessage_NonFatalError = 3 // the task goes on
};

// Stages (type 1).
namespace iPhoneConnectorStage {
inline constexpr uint32_t kTaskStarted = 1;
inline constexpr uint32_t kDatabaseRead = 2; // 'ICvp' and 'ICsz' describe the copy; the task ends
} // namespace iPhoneConnectorStage

// Fatal errors (type 2): the step that failed. 'ICos' is that step's status unless named.
namespace iPhoneConnectorFatal {
inline constexpr uint32_t kConnect = 1;
inline constexpr uint32_t kValidatePairing = 2;
inline constexpr uint32_t kStartSession = 3;
inline constexpr uint32_t kStartService = 4; // the phone's file service ("com.apple.afc")
inline constexpr uint32_t kOpenConnection = 5;
inline constexpr uint32_t kFileInfoOpen = 6;
inline constexpr uint32_t kKeyValueRead = 7;
inline constexpr uint32_t kNoSize = 8; // no non-zero "st_size"; 'ICos' the list's close status
inline constexpr uint32_t kFileOpen = 9;
inline constexpr uint32_t kNoMemory = 10; // 'ICos' 0, or 999 for a size above the cap
inline constexpr uint32_t kFileRead = 11;
inline constexpr uint32_t kSizeChanged = 12; // 'ICos' 999: the file ended early or changed size
// The task failed unexpectedly (an exception); 'ICos' kMemFullErr or kAmbiroGeneralError.
inline constexpr uint32_t kUnexpected = 13;
} // namespace iPhoneConnectorFatal

// Non-fatal errors (type 3).
namespace iPhoneConnectorNonFatal {
inline constexpr uint32_t kKeyValueClose = 1;
inline constexpr uint32_t kFileClose = 2;
} // namespace iPhoneConnectorNonFatal

// Posts one message for `record` to its main event queue (task's thread). `copy` and `size`
// describe the database copy in the success message and are null and 0 otherwise. An event
// that cannot be queued is dropped: the sender is not told.
void SendiPhoneConnectorMessage(const iPhoneConnectorData& record, uint32_t device, uint32_t type,
                                uint32_t status, const uint8_t* copy = nullptr, uint32_t size = 0,
                                int32_t osStatus = 0);

} // namespace Ambiro
