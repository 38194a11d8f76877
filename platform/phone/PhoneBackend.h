#pragma once
// What a phone backend provides: the real one speaks to phones through libimobiledevice, the
// fake one serves files from memory for tests. One family of small interfaces, one per thing
// the backend opens; destroying an object releases what it holds without reporting.
//
// Backends need not be thread-safe per object: PhoneFileService serialises all use of one
// link and of one connection. Every call returns a phone status (PhoneStatus.h), 0 on success.
#include "phone/PhoneStatus.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

// The "key"/"value" text pairs describing one file, read one pair per call.
class PhoneFileInfo {
public:
    virtual ~PhoneFileInfo() = default;
    // The next pair; `end` is true (and the pair empty) once all pairs were read.
    virtual int32_t Read(std::string& key, std::string& value, bool& end) = 0;
    virtual int32_t Close() = 0;
};

// An open connection to a phone's file service.
class PhoneConnection {
public:
    virtual ~PhoneConnection() = default;
    virtual int32_t FileInfoOpen(const std::string& path, std::unique_ptr<PhoneFileInfo>& info) = 0;
    // Opens the file read-only; `file` is the service's own handle.
    virtual int32_t FileOpen(const std::string& path, uint64_t& file) = 0;
    // Up to `bytes` bytes at the file's position into `buffer`; `delivered` may be fewer (0 at
    // the end of the file).
    virtual int32_t FileRead(uint64_t file, uint8_t* buffer, uint32_t bytes, uint32_t& delivered) = 0;
    virtual int32_t FileClose(uint64_t file) = 0;
    virtual int32_t Close() = 0;
};

// A connected phone.
class PhoneLink {
public:
    virtual ~PhoneLink() = default;
    // The phone's unique device identifier.
    virtual std::string Udid() const = 0;
    // One of the phone's own values ("DeviceName", "DeviceClass", "UniqueDeviceID"), read
    // through its lockdown service without a session; no such value gives kPhoneErrNotFound.
    virtual int32_t CopyValue(const std::string& key, std::string& value) = 0;
    virtual int32_t ValidatePairing() = 0;
    virtual int32_t StartSession() = 0;
    virtual int32_t StopSession() = 0;
    // Starts the phone's file service ("com.apple.afc"), ready for one OpenConnection.
    virtual int32_t StartService() = 0;
    virtual int32_t OpenConnection(std::unique_ptr<PhoneConnection>& connection) = 0;
    virtual int32_t Disconnect() = 0;
};

// A phone was attached to or detached from this computer.
enum class PhoneNotice : uint32_t { Arrived = 1, Removed = 2 };
// Called on the backend's own thread: it must only hand the notice on, and never call the
// backend back.
using PhoneNoticeCallback = std::function<void(const std::string& udid, PhoneNotice notice)>;

class PhoneBackend {
public:
    virtual ~PhoneBackend() = default;
    // Connects to the attached phone with this UDID, or to the first attached phone when
    // `udid` is empty. Fails promptly (kPhoneErrNoDevice) when no phone can be reached.
    virtual int32_t Connect(const std::string& udid, std::unique_ptr<PhoneLink>& link) = 0;
    // The attached phone's USB product ID, from the USB mux daemon's list of devices.
    virtual int32_t ProductId(const std::string& udid, uint32_t& productId) = 0;
    // Reports every phone attached now as arrived, then every arrival and removal, until
    // Unsubscribe. One subscription at a time: a new one replaces the last.
    virtual int32_t Subscribe(PhoneNoticeCallback callback) = 0;
    // When it returns, the callback is not running and will not be called again.
    virtual void Unsubscribe() = 0;
};

} // namespace platform
