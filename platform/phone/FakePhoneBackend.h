#pragma once
// A phone backend that serves files from memory, for tests of everything that reads from a
// phone: it can fail any step, deliver short reads, report a missing or wrong "st_size",
// change a file while it is read, and it records how it was used.
//
// Configure it before handing it to a PhoneFileService (which then owns it; keep a reference
// to inspect it). Its methods may be called from any thread.
#include "phone/PhoneBackend.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class FakePhoneBackend : public PhoneBackend {
public:
    FakePhoneBackend();
    ~FakePhoneBackend() override;

    // Attaches a phone; Connect("") reaches the first one attached. A subscriber hears of it
    // (again, when it was attached already: a repeated notice).
    void AttachPhone(const std::string& udid);
    // Detaches the phone; a subscriber hears of it.
    void DetachPhone(const std::string& udid);
    // The phone's USB product ID (0 until set).
    void SetProductId(const std::string& udid, uint32_t productId);
    // One of the phone's own values; "UniqueDeviceID" is its UDID until set, the others are
    // missing until set.
    void SetDeviceValue(const std::string& udid, const std::string& key, std::string value);
    // A file with these bytes. Its information lists "st_ifmt", then "st_size" with the
    // byte count in decimal, then "st_nlink".
    void SetFile(const std::string& path, std::vector<uint8_t> contents);
    // Replaces the text of the file's "st_size" pair, or leaves the pair out (nullopt).
    void SetReportedSize(const std::string& path, std::optional<std::string> text);
    // After `reads` reads of the file, its contents become `contents`, as if it were
    // rewritten on the phone while being copied; open handles read on at their offset.
    void ChangeAfterReads(const std::string& path, int reads, std::vector<uint8_t> contents);
    // From now on `step` succeeds `successes` more times, then fails with `status`.
    void FailStep(PhoneStep step, int32_t status, int successes = 0);
    // Every read delivers at most this many bytes.
    void LimitReads(uint32_t bytes);
    // Every read stays this long inside its connection, so that overlapping use shows.
    void SetReadDelay(std::chrono::microseconds delay);

    int Calls(PhoneStep step) const;
    // The most calls that were ever inside one connection at the same time.
    int MaxConcurrentCallsPerConnection() const;
    // What is open now, to check that users close what they open.
    int OpenLinks() const;
    int OpenConnections() const;
    int OpenFiles() const;
    int OpenInfos() const;

    int32_t Connect(const std::string& udid, std::unique_ptr<PhoneLink>& link) override;
    int32_t ProductId(const std::string& udid, uint32_t& productId) override;
    // Notices are delivered on a thread of the fake's own, as a real backend's are, and the
    // call waits for each delivery.
    int32_t Subscribe(PhoneNoticeCallback callback) override;
    void Unsubscribe() override;

    struct State; // shared with the links, connections and lists the fake hands out

private:
    void Notify(const std::string& udid, PhoneNotice notice);

    std::shared_ptr<State> state_;
    // Held while a notice is delivered, so that Unsubscribe waits for one in progress.
    std::mutex noticeMutex_;
    PhoneNoticeCallback subscriber_;
};

} // namespace platform
