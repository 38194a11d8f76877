#pragma once
// The phone connector's task: reaches the phone's file service (unless the program already
// holds a connection to it) and copies the phone's music database whole into the record,
// reporting each step with the messages of iPhoneConnectorSendMessages.h.
#include <cstdint>

namespace Ambiro {

class iPhoneConnectorData;

inline constexpr const char* kiPhoneDatabasePath = "/iTunes_Control/iTunes/iTunesDB";
// The largest database copied, in bytes. A phone's database takes well under a kilobyte per
// track and playlist entry, so even a library of 100,000 tracks stays far below this; a larger
// "st_size" is corrupt or hostile and must not decide how much memory is taken. It also keeps
// the size within the message's 32-bit 'ICsz'.
inline constexpr uint64_t kMaxiPhoneDatabaseBytes = uint64_t(1) << 30;

// The task body for `record`, working on the phone with the device id `device`. Returns 0
// after the success message; after a fatal message the failing step's status, or 999 (no
// usable size, no memory, a file that changed size); kiPhoneCopyCancelled, with no further
// message, when the record's destructor cancelled it (a connection the task opened itself is
// closed then, since no one is left to keep it).
int32_t iPhoneConnectorRunFunction(iPhoneConnectorData& record, uint32_t device);

} // namespace Ambiro
