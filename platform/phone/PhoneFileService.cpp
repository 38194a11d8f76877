/*
 * Hands out 32-bit ids for devices, connections, information lists and files, and turns each call
 * on an id into a backend call made under the owning record's lock. A call finds its record under
 * tableMutex_, lets that lock go, locks the device or connection, checks `closed` and then runs a
 * small lambda. Locks are taken in the order device, connection, tableMutex_, so no code may wait
 * for a record's lock while it holds tableMutex_. Phone requests run without the table lock, so a
 * slow phone does not hold up lookups of other ids. Closing goes from lists and files to their
 * connection, then to the device link.
 */
#include "phone/PhoneFileService.h"

#include "phone/ImobiledeviceBackend.h"

#include <utility>
#include <vector>

namespace platform {

// Each record has its own lock, taken for the whole of a backend call; `closed` tells a
// caller that waited for the lock while the record was being closed that its id is gone.
struct PhoneFileService::Device {
    std::mutex mutex;
    std::string udid;
    // Null before Connect and again after Disconnect; WithDevice reads that as "not connected".
    std::unique_ptr<PhoneLink> link;
    bool closed = false;
};

struct PhoneFileService::Connection {
    std::mutex mutex;
    // The owning device's id, by which RemoveDevice picks out its connections. It is an id and not
    // a pointer because a connection stays usable after the device link has ended.
    uint32_t device = 0;
    std::unique_ptr<PhoneConnection> service;
    bool closed = false;
};

// Information lists and files are used under their connection's lock.
struct PhoneFileService::Info {
    // TakeOfConnection matches on this id when the connection closes; the pointer below keeps the
    // connection and its mutex alive for a caller still waiting on it.
    uint32_t connectionId = 0;
    std::shared_ptr<Connection> connection;
    std::unique_ptr<PhoneFileInfo> pairs;
};

struct PhoneFileService::File {
    uint32_t connectionId = 0;
    std::shared_ptr<Connection> connection;
    // The backend's own handle, meaningful only to the connection that opened it; callers see the
    // table id instead.
    uint64_t handle = 0;
};

namespace {

// The caller holds tableMutex_. The returned copy of the pointer keeps the record alive after that
// lock is dropped, even if another thread takes the id out of the table meanwhile.
template <typename Record>
std::shared_ptr<Record> Find(std::unordered_map<uint32_t, std::shared_ptr<Record>>& table, uint32_t id) {
    const auto it = table.find(id);
    return it == table.end() ? nullptr : it->second;
}

// Like Find, but the id is gone once this returns, so of two threads closing the same id only one
// gets the record and the other gets null.
template <typename Record>
std::shared_ptr<Record> Take(std::unordered_map<uint32_t, std::shared_ptr<Record>>& table, uint32_t id) {
    const auto it = table.find(id);
    if (it == table.end())
        return nullptr;
    std::shared_ptr<Record> record = std::move(it->second);
    table.erase(it);
    return record;
}

// Removes and returns every record that belongs to connection `id`.
template <typename Record>
std::vector<std::shared_ptr<Record>>
TakeOfConnection(std::unordered_map<uint32_t, std::shared_ptr<Record>>& table, uint32_t id) {
    std::vector<std::shared_ptr<Record>> taken;
    for (auto it = table.begin(); it != table.end();) {
        if (it->second->connectionId == id) {
            taken.push_back(std::move(it->second));
            // erase invalidates `it` and returns the next position, so only the other branch
            // advances.
            it = table.erase(it);
        } else {
            ++it;
        }
    }
    return taken;
}

} // namespace

PhoneFileService::PhoneFileService(std::unique_ptr<PhoneBackend> backend) : backend_(std::move(backend)) {}

// Notices stop first, so the callback is not running or called again while the records are being
// closed.
PhoneFileService::~PhoneFileService() {
    UnsubscribeFromPhones();
    CloseAll();
}

PhoneFileService& PhoneFileService::Shared() {
    // Built on the first call, and only once even if several threads make that call together; it
    // is destroyed at normal process exit.
    static PhoneFileService service(MakeImobiledeviceBackend());
    return service;
}

void PhoneFileService::UseBackend(std::unique_ptr<PhoneBackend> backend) {
    UnsubscribeFromPhones();
    // Open links and connections came from the old backend, so they are closed before it is
    // destroyed by the assignment below.
    CloseAll();
    std::lock_guard lock(tableMutex_);
    backend_ = std::move(backend);
}

// The lock covers only reading the pointer. The reference is used after it is released, so it is
// good only as long as UseBackend does not run.
PhoneBackend& PhoneFileService::Backend() {
    std::lock_guard lock(tableMutex_);
    return *backend_;
}

int32_t PhoneFileService::SubscribeToPhones(PhoneNoticeCallback callback) {
    return Backend().Subscribe(std::move(callback));
}

void PhoneFileService::UnsubscribeFromPhones() {
    Backend().Unsubscribe();
}

// Copies the ids first because CloseConnection and RemoveDevice lock tableMutex_ themselves and it
// is not recursive. An id that another thread closes in between just gives kPhoneErrInvalidHandle,
// which is ignored here.
void PhoneFileService::CloseAll() {
    std::vector<uint32_t> deviceIds;
    std::vector<uint32_t> connectionIds;
    {
        std::lock_guard lock(tableMutex_);
        for (const auto& [id, device] : devices_)
            deviceIds.push_back(id);
        for (const auto& [id, connection] : connections_)
            connectionIds.push_back(id);
    }
    for (uint32_t id : connectionIds)
        CloseConnection(id);
    for (uint32_t id : deviceIds)
        RemoveDevice(id);
}

// The caller holds tableMutex_. All four tables draw on this one counter, so a file id never
// equals a device id: a device might get 1, its connection 2 and a file 3. After 4294967295 the
// increment gives 0, which is skipped, and the next id is 1.
uint32_t PhoneFileService::NextId() {
    // 2^32 ids outlast any session; 0 stays "none".
    if (++lastId_ == 0)
        ++lastId_;
    return lastId_;
}

std::shared_ptr<PhoneFileService::Device> PhoneFileService::FindDevice(uint32_t id) {
    std::lock_guard lock(tableMutex_);
    return Find(devices_, id);
}

std::shared_ptr<PhoneFileService::Connection> PhoneFileService::FindConnection(uint32_t id) {
    std::lock_guard lock(tableMutex_);
    return Find(connections_, id);
}

uint32_t PhoneFileService::AddDevice(std::string_view udid) {
    auto device = std::make_shared<Device>();
    device->udid = std::string(udid);
    std::lock_guard lock(tableMutex_);
    const uint32_t id = NextId();
    devices_[id] = std::move(device);
    return id;
}

int32_t PhoneFileService::RemoveDevice(uint32_t id) {
    std::shared_ptr<Device> device;
    {
        std::lock_guard lock(tableMutex_);
        // Taking the id out first makes new calls on it fail at once; calls that already hold the
        // record are waited for at the device lock below.
        device = Take(devices_, id);
    }
    if (!device)
        return kPhoneErrInvalidHandle;
    // Under the device's lock no connection can be opened on it meanwhile, so every one of
    // its connections is in the table now.
    std::lock_guard lock(device->mutex);
    // Set before the slow work, under the lock: a caller that found the device earlier and is
    // waiting sees it next and gets kPhoneErrInvalidHandle.
    device->closed = true;
    std::vector<uint32_t> connectionIds;
    {
        std::lock_guard tableLock(tableMutex_);
        for (const auto& [connectionId, connection] : connections_)
            if (connection->device == id)
                connectionIds.push_back(connectionId);
    }
    // Connections go before the link they were opened through. The device lock stays held
    // meanwhile, which fits the lock order of device before connection.
    for (uint32_t connectionId : connectionIds)
        CloseConnection(connectionId);
    // Skipped for a device that was never connected or is already disconnected. The statuses of
    // the session and link are dropped, so removal gives 0 whenever the id was known.
    if (device->link) {
        device->link->StopSession();
        device->link->Disconnect();
        device->link.reset();
    }
    return 0;
}

// The lookup and the lock are separate steps, so the device can be removed between them; `closed`
// is therefore checked again under the lock. `step` runs with the lock held and must not call a
// method that locks the same device.
template <typename Step>
int32_t PhoneFileService::WithDevice(uint32_t id, bool needsLink, Step step) {
    const std::shared_ptr<Device> device = FindDevice(id);
    if (!device)
        return kPhoneErrInvalidHandle;
    std::lock_guard lock(device->mutex);
    if (device->closed)
        return kPhoneErrInvalidHandle;
    if (needsLink && !device->link)
        return kPhoneErrState;
    return step(*device);
}

int32_t PhoneFileService::Connect(uint32_t device) {
    return WithDevice(device, false, [this](Device& d) {
        // A second connect would replace the live link and with it the running session.
        if (d.link)
            return 0;
        return Backend().Connect(d.udid, d.link);
    });
}

int32_t PhoneFileService::CopyValue(uint32_t device, const std::string& key, std::string& value) {
    value.clear();
    return WithDevice(device, true, [&](Device& d) { return d.link->CopyValue(key, value); });
}

int32_t PhoneFileService::ProductId(uint32_t device, uint32_t& productId) {
    productId = 0;
    // Needs no link because the backend is asked by UDID.
    return WithDevice(device, false, [&](Device& d) { return Backend().ProductId(d.udid, productId); });
}

int32_t PhoneFileService::ValidatePairing(uint32_t device) {
    return WithDevice(device, true, [](Device& d) { return d.link->ValidatePairing(); });
}

int32_t PhoneFileService::StartSession(uint32_t device) {
    return WithDevice(device, true, [](Device& d) { return d.link->StartSession(); });
}

int32_t PhoneFileService::StartService(uint32_t device) {
    return WithDevice(device, true, [](Device& d) { return d.link->StartService(); });
}

int32_t PhoneFileService::StopSession(uint32_t device) {
    return WithDevice(device, true, [](Device& d) { return d.link->StopSession(); });
}

int32_t PhoneFileService::Disconnect(uint32_t device) {
    return WithDevice(device, true, [](Device& d) {
        const int32_t status = d.link->Disconnect();
        // The link is dropped even when disconnecting failed, so later steps give kPhoneErrState
        // until Connect makes a new one.
        d.link.reset();
        return status;
    });
}

int32_t PhoneFileService::OpenConnection(uint32_t device, uint32_t& connection) {
    connection = 0;
    return WithDevice(device, true, [&](Device& d) {
        auto record = std::make_shared<Connection>();
        record->device = device;
        if (const int32_t status = d.link->OpenConnection(record->service))
            return status;
        // Entered while the device is locked, so that a concurrent removal closes it too.
        std::lock_guard lock(tableMutex_);
        connection = NextId();
        connections_[connection] = std::move(record);
        return 0;
    });
}

// Two threads closing one id cannot both get past Take. The lock then waits for a read in progress
// on this connection to finish.
int32_t PhoneFileService::CloseConnection(uint32_t id) {
    std::shared_ptr<Connection> connection;
    {
        std::lock_guard lock(tableMutex_);
        connection = Take(connections_, id);
    }
    if (!connection)
        return kPhoneErrInvalidHandle;
    std::lock_guard lock(connection->mutex);
    return CloseConnectionLocked(*connection, id);
}

// The caller holds the connection's lock and has already taken its id out of the table. Lists and
// files are closed while the service is still open, since their handles belong to it; only the
// final Close decides the status returned.
int32_t PhoneFileService::CloseConnectionLocked(Connection& connection, uint32_t id) {
    std::vector<std::shared_ptr<Info>> infos;
    std::vector<std::shared_ptr<File>> files;
    {
        std::lock_guard lock(tableMutex_);
        infos = TakeOfConnection(infos_, id);
        files = TakeOfConnection(files_, id);
    }
    for (const auto& info : infos)
        info->pairs->Close();
    for (const auto& file : files)
        connection.service->FileClose(file->handle);
    connection.closed = true;
    return connection.service->Close();
}

// A stale connection is reported before an empty path. `open` fills the record under the
// connection's lock, and the record gets an id only after it succeeded, so on failure `id` stays 0
// and the table is unchanged.
template <typename Record, typename Open>
int32_t PhoneFileService::OpenOnConnection(std::unordered_map<uint32_t, std::shared_ptr<Record>>& table,
                                           uint32_t connectionId, const std::string& path, uint32_t& id,
                                           Open open) {
    id = 0;
    const std::shared_ptr<Connection> connection = FindConnection(connectionId);
    if (!connection)
        return kPhoneErrInvalidHandle;
    if (path.empty())
        return kPhoneErrBadArgument;
    auto record = std::make_shared<Record>();
    {
        std::lock_guard lock(connection->mutex);
        if (connection->closed)
            return kPhoneErrInvalidHandle;
        if (const int32_t status = open(*connection->service, *record))
            return status;
    }
    record->connectionId = connectionId;
    record->connection = connection;
    std::lock_guard lock(tableMutex_);
    id = NextId();
    table[id] = std::move(record);
    return 0;
}

// With `retire` the id is gone before `use` runs, so it cannot be used again even if closing
// fails. Without it the record stays in the table for further reads.
template <typename Record, typename Use>
int32_t PhoneFileService::UseOnConnection(std::unordered_map<uint32_t, std::shared_ptr<Record>>& table,
                                          uint32_t id, bool retire, Use use) {
    std::shared_ptr<Record> record;
    {
        std::lock_guard lock(tableMutex_);
        record = retire ? Take(table, id) : Find(table, id);
    }
    if (!record)
        return kPhoneErrInvalidHandle;
    std::lock_guard lock(record->connection->mutex);
    if (record->connection->closed)
        return kPhoneErrInvalidHandle;
    return use(*record->connection->service, *record);
}

int32_t PhoneFileService::FileInfoOpen(uint32_t connection, const std::string& path, uint32_t& info) {
    return OpenOnConnection(infos_, connection, path, info, [&](PhoneConnection& service, Info& record) {
        return service.FileInfoOpen(path, record.pairs);
    });
}

int32_t PhoneFileService::KeyValueRead(uint32_t info, std::string& key, std::string& value) {
    key.clear();
    value.clear();
    return UseOnConnection(infos_, info, false, [&](PhoneConnection&, Info& record) {
        bool end = false;
        const int32_t status = record.pairs->Read(key, value, end);
        // The end of the list is status 0 with an empty key, which is how callers tell it from a
        // failure; either way no half-read pair is left behind.
        if (status != 0 || end) {
            key.clear();
            value.clear();
        }
        return status;
    });
}

int32_t PhoneFileService::KeyValueClose(uint32_t info) {
    return UseOnConnection(infos_, info, true,
                           [](PhoneConnection&, Info& record) { return record.pairs->Close(); });
}

int32_t PhoneFileService::FileOpen(uint32_t connection, const std::string& path, uint32_t& file) {
    return OpenOnConnection(files_, connection, path, file, [&](PhoneConnection& service, File& record) {
        return service.FileOpen(path, record.handle);
    });
}

int32_t PhoneFileService::FileRead(uint32_t file, void* buffer, uint32_t bytes, uint32_t& delivered) {
    delivered = 0;
    return UseOnConnection(files_, file, false, [&](PhoneConnection& service, File& record) {
        // Checked inside the lambda, so a stale file id is reported ahead of a null buffer. A null
        // buffer with 0 bytes is passed on to the backend.
        if (!buffer && bytes > 0)
            return kPhoneErrBadArgument;
        const int32_t status =
            service.FileRead(record.handle, static_cast<uint8_t*>(buffer), bytes, delivered);
        // A failed read reports no bytes, even if the backend had counted some before failing.
        if (status != 0)
            delivered = 0;
        return status;
    });
}

int32_t PhoneFileService::FileClose(uint32_t file) {
    return UseOnConnection(files_, file, true, [](PhoneConnection& service, File& record) {
        return service.FileClose(record.handle);
    });
}

} // namespace platform
