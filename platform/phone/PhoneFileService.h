#pragma once
// The phone file service: reads files from a connected phone over its file service, in the
// steps a phone is reached by (connect, validate pairing, start a session, start the service,
// open a connection; then file information, open, read, close).
//
// Devices, connections, file information lists and open files are 32-bit ids from this
// object's table, 0 meaning none; ids are never reused, so a stale id gives
// kPhoneErrInvalidHandle. Every call returns a phone status (PhoneStatus.h), 0 on success.
//
// Threads: any thread may call anything. Calls on one connection (and on its files) are
// serialised, so two song loads from the same phone never use one connection at once; calls
// on one device are serialised likewise. Calls block while the phone answers, so the main
// thread should leave connecting and reading to background tasks.
#include "phone/PhoneBackend.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform {

class PhoneFileService {
public:
    explicit PhoneFileService(std::unique_ptr<PhoneBackend> backend);
    ~PhoneFileService(); // closes everything still open
    PhoneFileService(const PhoneFileService&) = delete;
    PhoneFileService& operator=(const PhoneFileService&) = delete;

    // The process's service, over libimobiledevice until UseBackend replaces it.
    static PhoneFileService& Shared();
    // Closes every open id and serves from `backend` from now on (tests install their fake).
    void UseBackend(std::unique_ptr<PhoneBackend> backend);

    // Phones attached and detached, by UDID, through the backend (see PhoneBackend::Subscribe).
    // Ends with UnsubscribeFromPhones or when the backend is replaced.
    int32_t SubscribeToPhones(PhoneNoticeCallback callback);
    void UnsubscribeFromPhones();

    // A device id for the phone with this UDID, or for whichever phone is attached first at
    // Connect when `udid` is empty. Nothing is contacted yet.
    uint32_t AddDevice(std::string_view udid);
    // Closes the device's connections, ends its session, disconnects and retires the id.
    int32_t RemoveDevice(uint32_t device);

    int32_t Connect(uint32_t device); // 0 at once when already connected
    // One of the connected phone's own values (see PhoneLink::CopyValue).
    int32_t CopyValue(uint32_t device, const std::string& key, std::string& value);
    // The phone's USB product ID; the phone need not be connected.
    int32_t ProductId(uint32_t device, uint32_t& productId);
    int32_t ValidatePairing(uint32_t device);
    int32_t StartSession(uint32_t device); // 0 at once when a session is running
    int32_t StartService(uint32_t device);
    // A connection over the service started last; each connection needs its own StartService.
    int32_t OpenConnection(uint32_t device, uint32_t& connection);
    int32_t StopSession(uint32_t device);
    // Ends the device link; connections already open stay usable.
    int32_t Disconnect(uint32_t device);

    // Closes the connection's open files and information lists, then the connection.
    int32_t CloseConnection(uint32_t connection);
    int32_t FileInfoOpen(uint32_t connection, const std::string& path, uint32_t& info);
    // The next "key"/"value" pair of the list; `key` is empty once all pairs were read.
    int32_t KeyValueRead(uint32_t info, std::string& key, std::string& value);
    int32_t KeyValueClose(uint32_t info);
    // Opens the file read-only.
    int32_t FileOpen(uint32_t connection, const std::string& path, uint32_t& file);
    // Up to `bytes` bytes into `buffer`; `delivered` may be fewer, 0 at the end of the file.
    int32_t FileRead(uint32_t file, void* buffer, uint32_t bytes, uint32_t& delivered);
    int32_t FileClose(uint32_t file);

private:
    struct Device;
    struct Connection;
    struct Info;
    struct File;

    uint32_t NextId();
    // The backend in use; replaced only by UseBackend, which callers do not overlap with use.
    PhoneBackend& Backend();
    std::shared_ptr<Device> FindDevice(uint32_t id);
    std::shared_ptr<Connection> FindConnection(uint32_t id);
    // Runs `step` on a device under its lock; `needsLink`: only when it is connected.
    template <typename Step>
    int32_t WithDevice(uint32_t device, bool needsLink, Step step);
    int32_t CloseConnectionLocked(Connection& connection, uint32_t id);
    // Opens an information list or a file on a connection and gives it an id in `table`.
    template <typename Record, typename Open>
    int32_t OpenOnConnection(std::unordered_map<uint32_t, std::shared_ptr<Record>>& table,
                             uint32_t connection, const std::string& path, uint32_t& id, Open open);
    // Runs `use` on the list or file `id` under its connection's lock; `retire` removes the id.
    template <typename Record, typename Use>
    int32_t UseOnConnection(std::unordered_map<uint32_t, std::shared_ptr<Record>>& table, uint32_t id,
                            bool retire, Use use);
    void CloseAll();

    std::mutex tableMutex_; // guards the tables, the id counter and the backend pointer
    std::unique_ptr<PhoneBackend> backend_;
    uint32_t lastId_ = 0;
    std::unordered_map<uint32_t, std::shared_ptr<Device>> devices_;
    std::unordered_map<uint32_t, std::shared_ptr<Connection>> connections_;
    std::unordered_map<uint32_t, std::shared_ptr<Info>> infos_;
    std::unordered_map<uint32_t, std::shared_ptr<File>> files_;
};

} // namespace platform
