#pragma once
// A HID backend for tests: devices made from descriptor bytes, input reports a test pushes,
// output and feature reports recorded for the test to read, and unplugging on demand.
#include "hid/HidBackend.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

namespace platform::hid {

class FakeHidDevice {
public:
    explicit FakeHidDevice(HidDeviceInfo info) : info_(std::move(info)) {}

    const HidDeviceInfo& Info() const { return info_; }
    // Queues an input report (ID byte first when the device uses IDs) for the reader.
    void PushInput(std::vector<uint8_t> report);
    // Every read from now on, and the one waiting, answers kHidErrDeviceGone.
    void Unplug();
    // The status Open answers from now on (e.g. kHidErrPermission); success by default.
    void SetOpenStatus(int32_t status);
    // What GetFeature answers for this ID (ID byte first).
    void SetFeature(uint8_t id, std::vector<uint8_t> report);

    std::vector<std::vector<uint8_t>> OutputReports() const;
    std::vector<std::vector<uint8_t>> FeatureReportsSent() const;
    // True once every pushed report has been taken by a reader.
    bool InputDrained() const;

private:
    friend class FakeHidConnection;
    friend class FakeHidBackend;

    HidDeviceInfo info_;
    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::deque<std::vector<uint8_t>> inputs_;
    bool unplugged_ = false;
    int32_t openStatus_ = 0;
    std::map<uint8_t, std::vector<uint8_t>> features_;
    std::vector<std::vector<uint8_t>> outputs_;
    std::vector<std::vector<uint8_t>> featuresSent_;
};

class FakeHidBackend : public HidBackend {
public:
    // Adds a device; the shared object lets the test drive it after the backend is handed on.
    std::shared_ptr<FakeHidDevice> AddDevice(HidDeviceInfo info);
    // The next Enumerate fails with this status (0 to succeed again).
    void SetEnumerateStatus(int32_t status);

    int32_t Enumerate(std::vector<HidDeviceInfo>& devices) override;
    int32_t Open(const HidDeviceInfo& device, std::unique_ptr<HidConnection>& connection) override;

private:
    std::mutex lock_;
    std::vector<std::shared_ptr<FakeHidDevice>> devices_;
    int32_t enumerateStatus_ = 0;
};

} // namespace platform::hid
