#pragma once
// A mount table and a device manager that a test changes by hand. Each change is announced
// on a pipe, so the notices reach the program through its socket notifiers as the real ones
// do, once the test lets events run.
#include "volumes/BlockDevices.h"
#include "volumes/MountTable.h"

#include <algorithm>
#include <fcntl.h>
#include <map>
#include <unistd.h>
#include <utility>

namespace ipodtest {

// Both ends of a pipe that does not block; a written byte makes the read end ready.
class Announcer {
public:
    Announcer() {
        if (::pipe2(ends_, O_NONBLOCK | O_CLOEXEC) != 0)
            ends_[0] = ends_[1] = -1;
    }
    ~Announcer() {
        for (const int end : ends_) {
            if (end >= 0)
                ::close(end);
        }
    }
    Announcer(const Announcer&) = delete;
    Announcer& operator=(const Announcer&) = delete;

    int Descriptor() const { return ends_[0]; }
    void Announce() { [[maybe_unused]] const ssize_t written = ::write(ends_[1], "!", 1); }
    void Drain() {
        char bytes[64];
        while (::read(ends_[0], bytes, sizeof bytes) > 0) {
        }
    }

private:
    int ends_[2] = {-1, -1};
};

class FakeMountTable : public MountTable {
public:
    std::vector<MountedVolume> volumes;
    int reads = 0;

    void Mount(const MountedVolume& volume) {
        volumes.push_back(volume);
        announcer_.Announce();
    }
    void Unmount(const std::string& mountPoint) {
        std::erase_if(volumes, [&](const MountedVolume& volume) { return volume.mountPoint == mountPoint; });
        announcer_.Announce();
    }

    std::vector<MountedVolume> Volumes() override {
        ++reads;
        return volumes;
    }
    int ChangeDescriptor() const override { return announcer_.Descriptor(); }
    bool ChangeIsPriority() const override { return false; }
    void ChangeSeen() override { announcer_.Drain(); }

private:
    Announcer announcer_;
};

class FakeBlockDevices : public BlockDevices {
public:
    // By major:minor; a device not named here is a ready device without a name.
    std::map<std::pair<uint32_t, uint32_t>, BlockDeviceFacts> devices;
    int descriptions = 0;

    void Remove(const std::string& name) {
        removed_.push_back(name);
        announcer_.Announce();
    }

    BlockDeviceFacts Describe(uint32_t major, uint32_t minor) override {
        ++descriptions;
        const auto found = devices.find({major, minor});
        return found != devices.end() ? found->second : BlockDeviceFacts{};
    }
    std::shared_ptr<ScsiInquiry> Inquiry(const BlockDeviceFacts&) override { return nullptr; }
    int RemovalDescriptor() const override { return announcer_.Descriptor(); }
    std::vector<std::string> TakeRemovedDevices() override {
        announcer_.Drain();
        return std::exchange(removed_, {});
    }

private:
    Announcer announcer_;
    std::vector<std::string> removed_;
};

} // namespace ipodtest
