/*
 * Plays HID devices in memory: a test pushes input and sets answers on a FakeHidDevice, while the
 * HID code reads and writes the same object through a FakeHidConnection. The device's mutable
 * state is guarded by its own lock, and its condition variable wakes a reader blocked in
 * ReadInput. The backend guards its device list with a second lock, which Open takes before the
 * device's lock.
 */
#include "hid/FakeHidBackend.h"

#include "hid/HidStatus.h"

#include <algorithm>

namespace platform::hid {

// Cancellation belongs to the connection; input, unplugging and recorded reports belong to the
// shared device. Two connections to one device therefore take reports from the same queue, and
// each report reaches only one of them.
class FakeHidConnection : public HidConnection {
public:
    explicit FakeHidConnection(std::shared_ptr<FakeHidDevice> device) : device_(std::move(device)) {}

    int32_t ReadInput(std::vector<uint8_t>& report) override {
        std::unique_lock guard(device_->lock_);
        // The condition is tested under the lock before sleeping, so a report, cancel or unplug
        // that came before the call is not missed.
        device_->changed_.wait(
            guard, [&] { return cancelled_ || device_->unplugged_ || !device_->inputs_.empty(); });
        // The order matters: an unplug wins over a cancel, and both win over queued input, so
        // reports still waiting at an unplug are not delivered.
        if (device_->unplugged_)
            return kHidErrDeviceGone;
        if (cancelled_)
            return kHidErrNotQueued;
        report = std::move(device_->inputs_.front());
        device_->inputs_.pop_front();
        device_->changed_.notify_all();
        return kHidSuccess;
    }
    void CancelRead() override {
        std::lock_guard guard(device_->lock_);
        cancelled_ = true;
        // Readers of other connections may wait on the same condition variable; each wakes and
        // tests its own flag.
        device_->changed_.notify_all();
    }
    void ResumeReads() override {
        std::lock_guard guard(device_->lock_);
        // Needs no wake-up, since clearing the flag cannot end a wait.
        cancelled_ = false;
    }
    int32_t WriteOutput(std::span<const uint8_t> report) override {
        std::lock_guard guard(device_->lock_);
        if (device_->unplugged_)
            return kHidErrDeviceGone;
        device_->outputs_.emplace_back(report.begin(), report.end());
        return kHidSuccess;
    }
    int32_t GetFeature(std::vector<uint8_t>& report) override {
        std::lock_guard guard(device_->lock_);
        if (device_->unplugged_)
            return kHidErrDeviceGone;
        const auto it = device_->features_.find(report.empty() ? 0 : report[0]);
        if (it == device_->features_.end())
            return kHidErrIO;
        // The shorter length wins: with 3 bytes stored, a request for 8 returns 3 and a request
        // for 2 returns 2.
        const size_t count = std::min(report.size(), it->second.size());
        report.assign(it->second.begin(), it->second.begin() + long(count));
        return kHidSuccess;
    }
    int32_t SetFeature(std::span<const uint8_t> report) override {
        std::lock_guard guard(device_->lock_);
        if (device_->unplugged_)
            return kHidErrDeviceGone;
        device_->featuresSent_.emplace_back(report.begin(), report.end());
        return kHidSuccess;
    }

private:
    std::shared_ptr<FakeHidDevice> device_;
    bool cancelled_ = false; // guarded by the device's lock
};

void FakeHidDevice::PushInput(std::vector<uint8_t> report) {
    std::lock_guard guard(lock_);
    inputs_.push_back(std::move(report));
    changed_.notify_all();
}

void FakeHidDevice::Unplug() {
    std::lock_guard guard(lock_);
    unplugged_ = true;
    changed_.notify_all();
}

void FakeHidDevice::SetOpenStatus(int32_t status) {
    std::lock_guard guard(lock_);
    openStatus_ = status;
}

// Sets only what a connection's GetFeature answers. Reports sent by a connection go to
// featuresSent_ and do not change this answer.
void FakeHidDevice::SetFeature(uint8_t id, std::vector<uint8_t> report) {
    std::lock_guard guard(lock_);
    features_[id] = std::move(report);
}

std::vector<std::vector<uint8_t>> FakeHidDevice::OutputReports() const {
    std::lock_guard guard(lock_);
    return outputs_;
}

std::vector<std::vector<uint8_t>> FakeHidDevice::FeatureReportsSent() const {
    std::lock_guard guard(lock_);
    return featuresSent_;
}

// An empty queue means the last report was taken, not that the reader has finished handling it.
bool FakeHidDevice::InputDrained() const {
    std::lock_guard guard(lock_);
    return inputs_.empty();
}

std::shared_ptr<FakeHidDevice> FakeHidBackend::AddDevice(HidDeviceInfo info) {
    std::lock_guard guard(lock_);
    // Open finds a device by its path, so a device without one is named by its position: the third
    // added becomes "fake:2".
    if (info.path.empty())
        info.path = "fake:" + std::to_string(devices_.size());
    devices_.push_back(std::make_shared<FakeHidDevice>(std::move(info)));
    return devices_.back();
}

void FakeHidBackend::SetEnumerateStatus(int32_t status) {
    std::lock_guard guard(lock_);
    enumerateStatus_ = status;
}

int32_t FakeHidBackend::Enumerate(std::vector<HidDeviceInfo>& devices) {
    std::lock_guard guard(lock_);
    devices.clear();
    // The output was cleared first, so a failure leaves it empty.
    if (enumerateStatus_ != 0)
        return enumerateStatus_;
    for (const auto& device : devices_)
        devices.push_back(device->Info());
    return kHidSuccess;
}

int32_t FakeHidBackend::Open(const HidDeviceInfo& info, std::unique_ptr<HidConnection>& connection) {
    std::lock_guard guard(lock_);
    for (const auto& device : devices_) {
        if (device->Info().path != info.path)
            continue;
        // Held while the status is checked, so an unplug comes either before the checks or after
        // the connection is made.
        std::lock_guard deviceGuard(device->lock_);
        if (device->unplugged_)
            return kHidErrDeviceGone;
        if (device->openStatus_ != 0)
            return device->openStatus_;
        connection = std::make_unique<FakeHidConnection>(device);
        return kHidSuccess;
    }
    return kHidErrDeviceGone;
}

} // namespace platform::hid
