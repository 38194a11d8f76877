#include "phone/ImobiledeviceBackend.h"

#include "phone/AfcFileInfo.h"

#include <libimobiledevice/afc.h>
#include <libimobiledevice/libimobiledevice.h>
#include <libimobiledevice/lockdown.h>
#include <plist/plist.h>
#include <usbmuxd.h>

#include <cstdlib>
#include <mutex>
#include <utility>

namespace platform {

namespace {

// Shown to the phone as the name of the program talking to it.
constexpr const char* kClientLabel = "Quendal";

// Owns the library's device handle. Shared by the link and every connection made through it,
// so the handle outlives all of them in whatever order they close.
struct DeviceHandle {
    idevice_t device = nullptr;
    ~DeviceHandle() {
        if (device)
            idevice_free(device);
    }
};

// The HostID of this computer's pairing record for the phone, kept by usbmuxd; empty when
// there is none.
std::string PairedHostId(const std::string& udid) {
    char* data = nullptr;
    uint32_t size = 0;
    if (usbmuxd_read_pair_record(udid.c_str(), &data, &size) != 0 || !data)
        return {};
    plist_t record = nullptr;
    plist_from_memory(data, size, &record);
    std::free(data);
    std::string hostId;
    if (record) {
        plist_t node = plist_dict_get_item(record, "HostID");
        char* text = nullptr;
        if (node && plist_get_node_type(node) == PLIST_STRING)
            plist_get_string_val(node, &text);
        if (text)
            hostId = text;
        std::free(text);
        plist_free(record);
    }
    return hostId;
}

int32_t AfcStatus(afc_error_t error) {
    if (error == AFC_E_SUCCESS)
        return 0;
    return error == AFC_E_OBJECT_NOT_FOUND ? kPhoneErrNotFound : kPhoneErrIO;
}

class ImobiledeviceConnection : public PhoneConnection {
public:
    ImobiledeviceConnection(std::shared_ptr<DeviceHandle> device, afc_client_t afc)
        : device_(std::move(device)), afc_(afc) {}
    ~ImobiledeviceConnection() override { Close(); }

    int32_t FileInfoOpen(const std::string& path, std::unique_ptr<PhoneFileInfo>& info) override {
        char** pairs = nullptr;
        const int32_t status = AfcStatus(afc_get_file_info(afc_, path.c_str(), &pairs));
        if (status == 0)
            info = std::make_unique<AfcFileInfo>(pairs);
        else if (pairs)
            afc_dictionary_free(pairs);
        return status;
    }

    int32_t FileOpen(const std::string& path, uint64_t& file) override {
        return AfcStatus(afc_file_open(afc_, path.c_str(), AFC_FOPEN_RDONLY, &file));
    }

    int32_t FileRead(uint64_t file, uint8_t* buffer, uint32_t bytes, uint32_t& delivered) override {
        return AfcStatus(afc_file_read(afc_, file, reinterpret_cast<char*>(buffer), bytes, &delivered));
    }

    int32_t FileClose(uint64_t file) override { return AfcStatus(afc_file_close(afc_, file)); }

    int32_t Close() override {
        if (!afc_)
            return 0;
        const afc_error_t error = afc_client_free(afc_);
        afc_ = nullptr;
        return error == AFC_E_SUCCESS ? 0 : kPhoneErrConnection;
    }

private:
    std::shared_ptr<DeviceHandle> device_;
    afc_client_t afc_;
};

class ImobiledeviceLink : public PhoneLink {
public:
    ImobiledeviceLink(std::shared_ptr<DeviceHandle> device, lockdownd_client_t lockdown, std::string udid)
        : device_(std::move(device)), lockdown_(lockdown), udid_(std::move(udid)) {}
    ~ImobiledeviceLink() override { Disconnect(); }

    std::string Udid() const override { return udid_; }

    int32_t CopyValue(const std::string& key, std::string& value) override {
        if (!lockdown_)
            return kPhoneErrState;
        plist_t node = nullptr;
        if (lockdownd_get_value(lockdown_, nullptr, key.c_str(), &node) != LOCKDOWN_E_SUCCESS || !node)
            return kPhoneErrNotFound;
        char* text = nullptr;
        if (plist_get_node_type(node) == PLIST_STRING)
            plist_get_string_val(node, &text);
        plist_free(node);
        if (!text)
            return kPhoneErrNotFound;
        value = text;
        std::free(text);
        return 0;
    }

    int32_t ValidatePairing() override {
        if (!lockdown_)
            return kPhoneErrState;
        // No record given: the library reads this computer's record for the phone from usbmuxd.
        return lockdownd_validate_pair(lockdown_, nullptr) == LOCKDOWN_E_SUCCESS ? 0 : kPhoneErrPairing;
    }

    int32_t StartSession() override {
        if (!lockdown_)
            return kPhoneErrState;
        if (!sessionId_.empty())
            return 0;
        const std::string hostId = PairedHostId(udid_);
        if (hostId.empty())
            return kPhoneErrPairing;
        char* sessionId = nullptr;
        int sslEnabled = 0;
        const lockdownd_error_t error =
            lockdownd_start_session(lockdown_, hostId.c_str(), &sessionId, &sslEnabled);
        if (sessionId)
            sessionId_ = sessionId;
        std::free(sessionId);
        return error == LOCKDOWN_E_SUCCESS ? 0 : kPhoneErrSession;
    }

    int32_t StopSession() override {
        if (!lockdown_ || sessionId_.empty())
            return 0;
        const lockdownd_error_t error = lockdownd_stop_session(lockdown_, sessionId_.c_str());
        sessionId_.clear();
        return error == LOCKDOWN_E_SUCCESS ? 0 : kPhoneErrSession;
    }

    int32_t StartService() override {
        if (!lockdown_)
            return kPhoneErrState;
        FreeService();
        return lockdownd_start_service(lockdown_, AFC_SERVICE_NAME, &service_) == LOCKDOWN_E_SUCCESS
                   ? 0
                   : kPhoneErrService;
    }

    int32_t OpenConnection(std::unique_ptr<PhoneConnection>& connection) override {
        if (!service_)
            return kPhoneErrState;
        afc_client_t afc = nullptr;
        const afc_error_t error = afc_client_new(device_->device, service_, &afc);
        // A started service accepts one connection.
        FreeService();
        if (error != AFC_E_SUCCESS)
            return kPhoneErrConnection;
        connection = std::make_unique<ImobiledeviceConnection>(device_, afc);
        return 0;
    }

    int32_t Disconnect() override {
        FreeService();
        if (lockdown_)
            lockdownd_client_free(lockdown_); // ends a running session too
        lockdown_ = nullptr;
        sessionId_.clear();
        return 0;
    }

private:
    void FreeService() {
        if (service_)
            lockdownd_service_descriptor_free(service_);
        service_ = nullptr;
    }

    std::shared_ptr<DeviceHandle> device_;
    lockdownd_client_t lockdown_;
    std::string udid_;
    std::string sessionId_;
    lockdownd_service_descriptor_t service_ = nullptr;
};

// The library takes one event callback for the whole process; it calls it on its own thread.
std::mutex gSubscriberMutex;
PhoneNoticeCallback gSubscriber;

void DeviceEvent(const idevice_event_t* event, void*) {
    // Phones reached over the network are announced again over USB; only USB ones count.
    if (!event || !event->udid || event->conn_type != CONNECTION_USBMUXD)
        return;
    PhoneNotice notice;
    if (event->event == IDEVICE_DEVICE_ADD)
        notice = PhoneNotice::Arrived;
    else if (event->event == IDEVICE_DEVICE_REMOVE)
        notice = PhoneNotice::Removed;
    else
        return;
    std::lock_guard lock(gSubscriberMutex);
    if (gSubscriber)
        gSubscriber(event->udid, notice);
}

class ImobiledeviceBackend : public PhoneBackend {
public:
    ~ImobiledeviceBackend() override { Unsubscribe(); }

    int32_t ProductId(const std::string& udid, uint32_t& productId) override {
        usbmuxd_device_info_t device{};
        // Without usbmuxd the list cannot be read: its socket is missing, nothing waits.
        if (usbmuxd_get_device_by_udid(udid.c_str(), &device) != 1)
            return kPhoneErrNoDevice;
        productId = device.product_id;
        return 0;
    }

    int32_t Subscribe(PhoneNoticeCallback callback) override {
        Unsubscribe();
        {
            std::lock_guard lock(gSubscriberMutex);
            gSubscriber = std::move(callback);
        }
        // The library's thread looks for usbmuxd until it is there: without it no phone is
        // reported and nothing waits here.
        if (idevice_event_subscribe(DeviceEvent, nullptr) != IDEVICE_E_SUCCESS) {
            std::lock_guard lock(gSubscriberMutex);
            gSubscriber = nullptr;
            return kPhoneErrNoDevice;
        }
        subscribed_ = true;
        return 0;
    }

    void Unsubscribe() override {
        // The library joins its thread first, so that a notice in progress ends before the
        // callback is dropped.
        if (subscribed_)
            idevice_event_unsubscribe();
        subscribed_ = false;
        std::lock_guard lock(gSubscriberMutex);
        gSubscriber = nullptr;
    }

    int32_t Connect(const std::string& udid, std::unique_ptr<PhoneLink>& link) override {
        auto device = std::make_shared<DeviceHandle>();
        // Without usbmuxd the lookup fails at once: its socket is missing, nothing waits.
        if (idevice_new_with_options(&device->device, udid.empty() ? nullptr : udid.c_str(),
                                     IDEVICE_LOOKUP_USBMUX) != IDEVICE_E_SUCCESS ||
            !device->device)
            return kPhoneErrNoDevice;
        char* found = nullptr;
        idevice_get_udid(device->device, &found);
        const std::string actualUdid = found ? found : udid;
        std::free(found);
        lockdownd_client_t lockdown = nullptr;
        if (lockdownd_client_new(device->device, &lockdown, kClientLabel) != LOCKDOWN_E_SUCCESS)
            return kPhoneErrConnect;
        link = std::make_unique<ImobiledeviceLink>(std::move(device), lockdown, actualUdid);
        return 0;
    }

private:
    bool subscribed_ = false;
};

} // namespace

std::unique_ptr<PhoneBackend> MakeImobiledeviceBackend() {
    return std::make_unique<ImobiledeviceBackend>();
}

} // namespace platform
