/*
 * Plays a phone in memory for tests, with one State block, held by shared pointer, behind the
 * backend and everything it hands out. Connect gives a link; the link needs a running session to
 * start a service, and a started service to open a connection, which then serves file handles and
 * information lists. Steps that can be made to fail pass through State::Enter, which counts them
 * and returns the planned failure. One State mutex guards the shared data, while notices go out
 * under a mutex of their own.
 */
#include "phone/FakePhoneBackend.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace platform {

struct FakePhoneBackend::State {
    struct FakeFile {
        std::vector<uint8_t> contents;
        bool sizeOverridden = false;
        std::optional<std::string> sizeText; // when overridden; nullopt leaves the pair out
        int changeAfterReads = -1;
        std::vector<uint8_t> changedContents;
        int reads = 0;
    };
    struct Failure {
        bool armed = false;
        int successes = 0;
        int32_t status = 0;
    };

    // Not recursive: Enter, Read and Count lock it themselves, so code that already holds it must
    // change the fields directly.
    mutable std::mutex mutex;
    std::vector<std::string> phones;
    std::map<std::string, uint32_t> productIds;
    std::map<std::pair<std::string, std::string>, std::string> values;
    std::map<std::string, FakeFile> files;
    std::array<Failure, kPhoneStepCount> failures{};
    std::array<int, kPhoneStepCount> calls{};
    uint32_t readLimit = std::numeric_limits<uint32_t>::max();
    std::chrono::microseconds readDelay{0};
    int maxConcurrent = 0;
    int openLinks = 0;
    int openConnections = 0;
    int openFiles = 0;
    int openInfos = 0;

    // Counts the call and tells whether the step is due to fail.
    int32_t Enter(PhoneStep step) {
        std::lock_guard lock(mutex);
        ++calls[size_t(step)];
        Failure& failure = failures[size_t(step)];
        if (!failure.armed)
            return 0;
        // A plan with successes = 2 lets two calls pass and counts down to 0; the third call and
        // the later ones return the status, because armed stays set.
        if (failure.successes > 0) {
            --failure.successes;
            return 0;
        }
        return failure.status;
    }

    int Read(int State::*counter) const {
        std::lock_guard lock(mutex);
        return this->*counter;
    }

    void Count(int State::*counter, int delta) {
        std::lock_guard lock(mutex);
        this->*counter += delta;
    }
};

namespace {

using State = FakePhoneBackend::State;

class FakeInfo : public PhoneFileInfo {
public:
    FakeInfo(std::shared_ptr<State> state, std::vector<std::pair<std::string, std::string>> pairs)
        : state_(std::move(state)), pairs_(std::move(pairs)) {
        state_->Count(&State::openInfos, 1);
    }
    ~FakeInfo() override { Close(); }

    int32_t Read(std::string& key, std::string& value, bool& end) override {
        end = false;
        if (const int32_t status = state_->Enter(PhoneStep::KeyValueRead))
            return status;
        end = next_ >= pairs_.size();
        if (!end) {
            key = pairs_[next_].first;
            value = pairs_[next_].second;
            ++next_;
        }
        return 0;
    }

    int32_t Close() override {
        if (closed_)
            return 0;
        // Makes the destructor's Close after an explicit one change nothing. A planned failure
        // comes back only as a status: the list counts as closed all the same.
        closed_ = true;
        state_->Count(&State::openInfos, -1);
        return state_->Enter(PhoneStep::KeyValueClose);
    }

private:
    std::shared_ptr<State> state_;
    std::vector<std::pair<std::string, std::string>> pairs_;
    size_t next_ = 0;
    bool closed_ = false;
};

class FakeConnection : public PhoneConnection {
public:
    explicit FakeConnection(std::shared_ptr<State> state) : state_(std::move(state)) {
        state_->Count(&State::openConnections, 1);
    }
    ~FakeConnection() override { Close(); }

    int32_t FileInfoOpen(const std::string& path, std::unique_ptr<PhoneFileInfo>& info) override {
        Inside inside(*this);
        if (const int32_t status = state_->Enter(PhoneStep::FileInfoOpen))
            return status;
        std::vector<std::pair<std::string, std::string>> pairs;
        {
            // The lock ends with this block because FakeInfo's constructor takes the same mutex
            // through Count.
            std::lock_guard lock(state_->mutex);
            const auto it = state_->files.find(path);
            if (it == state_->files.end())
                return kPhoneErrNotFound;
            const State::FakeFile& file = it->second;
            pairs.emplace_back("st_ifmt", "S_IFREG");
            // A 5-byte file reports "5"; with an override the given text goes out as it stands,
            // and an override without text adds no pair.
            if (!file.sizeOverridden)
                pairs.emplace_back("st_size", std::to_string(file.contents.size()));
            else if (file.sizeText)
                pairs.emplace_back("st_size", *file.sizeText);
            pairs.emplace_back("st_nlink", "1");
        }
        info = std::make_unique<FakeInfo>(state_, std::move(pairs));
        return 0;
    }

    int32_t FileOpen(const std::string& path, uint64_t& file) override {
        Inside inside(*this);
        if (const int32_t status = state_->Enter(PhoneStep::FileOpen))
            return status;
        {
            std::lock_guard lock(state_->mutex);
            if (!state_->files.count(path))
                return kPhoneErrNotFound;
            ++state_->openFiles;
        }
        // Handles count up from 1 within a connection and are not used again after a close, so a
        // stale one is refused rather than reaching another file.
        file = ++lastHandle_;
        open_[file] = {path, 0};
        return 0;
    }

    int32_t FileRead(uint64_t file, uint8_t* buffer, uint32_t bytes, uint32_t& delivered) override {
        Inside inside(*this);
        delivered = 0;
        if (const int32_t status = state_->Enter(PhoneStep::FileRead))
            return status;
        const auto it = open_.find(file);
        if (it == open_.end())
            return kPhoneErrIO;
        std::chrono::microseconds delay;
        {
            std::lock_guard lock(state_->mutex);
            delay = state_->readDelay;
            State::FakeFile& source = state_->files[it->second.path];
            // The contents may have shrunk since the last read. At offset 8 in a file now 3 bytes
            // long the offset becomes 3 and nothing is delivered; without the clamp the
            // subtraction below would wrap around.
            const size_t offset = std::min(it->second.offset, source.contents.size());
            // The smallest wins: 100 bytes asked for, a limit of 16 and 10 bytes left deliver 10.
            delivered =
                uint32_t(std::min<size_t>({bytes, state_->readLimit, source.contents.size() - offset}));
            // An empty vector's data() may be null, which memcpy must not be given even for no
            // bytes.
            if (delivered > 0)
                std::memcpy(buffer, source.contents.data() + offset, delivered);
            it->second.offset = offset + delivered;
            // The change comes after the copy, so the read that reaches the count still delivers
            // the old bytes. The default of -1 never matches, as reads only grows from 0.
            if (++source.reads == source.changeAfterReads)
                source.contents = source.changedContents;
        }
        // Sleeps with the State mutex free but still counted by Inside: overlapping calls on this
        // connection show up, and other connections are not held up.
        std::this_thread::sleep_for(delay);
        return 0;
    }

    int32_t FileClose(uint64_t file) override {
        Inside inside(*this);
        // The handle is gone even when the step is set to fail. An unknown handle is refused
        // before Enter and so not counted.
        if (open_.erase(file) == 0)
            return kPhoneErrIO;
        state_->Count(&State::openFiles, -1);
        return state_->Enter(PhoneStep::FileClose);
    }

    int32_t Close() override {
        if (closed_)
            return 0;
        closed_ = true;
        // Files left open are dropped together, without counting a FileClose for each. The cast to
        // int comes before the minus because size() is unsigned.
        state_->Count(&State::openFiles, -int(open_.size()));
        open_.clear();
        state_->Count(&State::openConnections, -1);
        return state_->Enter(PhoneStep::CloseConnection);
    }

private:
    // Marks a call as running inside this connection and records the most that overlapped.
    class Inside {
    public:
        explicit Inside(FakeConnection& connection) : connection_(connection) {
            // Raised before waiting for the State mutex, so a call held up there counts as
            // overlapping too.
            const int now = ++connection_.inside_;
            std::lock_guard lock(connection_.state_->mutex);
            connection_.state_->maxConcurrent = std::max(connection_.state_->maxConcurrent, now);
        }
        ~Inside() { --connection_.inside_; }

    private:
        FakeConnection& connection_;
    };

    struct OpenFile {
        std::string path;
        size_t offset = 0;
    };

    std::shared_ptr<State> state_;
    std::atomic<int> inside_{0};
    std::map<uint64_t, OpenFile> open_;
    uint64_t lastHandle_ = 0;
    bool closed_ = false;
};

class FakeLink : public PhoneLink {
public:
    FakeLink(std::shared_ptr<State> state, std::string udid)
        : state_(std::move(state)), udid_(std::move(udid)) {
        state_->Count(&State::openLinks, 1);
    }
    ~FakeLink() override { Disconnect(); }

    std::string Udid() const override { return udid_; }

    int32_t CopyValue(const std::string& key, std::string& value) override {
        if (!connected_)
            return kPhoneErrState;
        std::lock_guard lock(state_->mutex);
        // A value set for the phone comes first, so a test can replace even the UDID answered
        // below.
        const auto it = state_->values.find({udid_, key});
        if (it != state_->values.end()) {
            value = it->second;
            return 0;
        }
        if (key == "UniqueDeviceID") {
            value = udid_;
            return 0;
        }
        return kPhoneErrNotFound;
    }

    int32_t ValidatePairing() override { return state_->Enter(PhoneStep::ValidatePairing); }

    int32_t StartSession() override {
        const int32_t status = state_->Enter(PhoneStep::StartSession);
        session_ = session_ || status == 0;
        return status;
    }

    int32_t StopSession() override {
        if (!session_)
            return 0;
        // A service already started stays ready, so its connection can still be opened after the
        // session ends.
        session_ = false;
        return state_->Enter(PhoneStep::StopSession);
    }

    // The phone starts services only inside a session, and each start serves one connection.
    int32_t StartService() override {
        if (!session_)
            return kPhoneErrService;
        const int32_t status = state_->Enter(PhoneStep::StartService);
        serviceStarted_ = status == 0;
        return status;
    }

    int32_t OpenConnection(std::unique_ptr<PhoneConnection>& connection) override {
        if (!serviceStarted_)
            return kPhoneErrState;
        // Used up before the step can fail, so another try after a failed open needs a new
        // StartService.
        serviceStarted_ = false;
        if (const int32_t status = state_->Enter(PhoneStep::OpenConnection))
            return status;
        connection = std::make_unique<FakeConnection>(state_);
        return 0;
    }

    int32_t Disconnect() override {
        if (!connected_)
            return 0;
        // Connections opened through this link go on working, as they hold the State and not the
        // link.
        connected_ = false;
        session_ = false;
        serviceStarted_ = false;
        state_->Count(&State::openLinks, -1);
        return state_->Enter(PhoneStep::Disconnect);
    }

private:
    std::shared_ptr<State> state_;
    std::string udid_;
    bool connected_ = true;
    bool session_ = false;
    bool serviceStarted_ = false;
};

} // namespace

FakePhoneBackend::FakePhoneBackend() : state_(std::make_shared<State>()) {}

FakePhoneBackend::~FakePhoneBackend() = default;

void FakePhoneBackend::AttachPhone(const std::string& udid) {
    {
        std::lock_guard lock(state_->mutex);
        if (std::find(state_->phones.begin(), state_->phones.end(), udid) == state_->phones.end())
            state_->phones.push_back(udid);
    }
    // Sent after the phone is listed and the lock released, so the subscriber can connect to it
    // from within the notice.
    Notify(udid, PhoneNotice::Arrived);
}

void FakePhoneBackend::DetachPhone(const std::string& udid) {
    {
        std::lock_guard lock(state_->mutex);
        // Links already open do not look at this list and keep working; new Connect and ProductId
        // calls no longer find the phone.
        std::erase(state_->phones, udid);
    }
    Notify(udid, PhoneNotice::Removed);
}

void FakePhoneBackend::SetProductId(const std::string& udid, uint32_t productId) {
    std::lock_guard lock(state_->mutex);
    state_->productIds[udid] = productId;
}

void FakePhoneBackend::SetDeviceValue(const std::string& udid, const std::string& key, std::string value) {
    std::lock_guard lock(state_->mutex);
    state_->values[{udid, key}] = std::move(value);
}

int32_t FakePhoneBackend::ProductId(const std::string& udid, uint32_t& productId) {
    std::lock_guard lock(state_->mutex);
    if (std::find(state_->phones.begin(), state_->phones.end(), udid) == state_->phones.end())
        return kPhoneErrNoDevice;
    const auto it = state_->productIds.find(udid);
    productId = it == state_->productIds.end() ? 0 : it->second;
    return 0;
}

int32_t FakePhoneBackend::Subscribe(PhoneNoticeCallback callback) {
    std::vector<std::string> attached;
    {
        std::lock_guard lock(noticeMutex_);
        // The subscriber is stored before the list is copied: a phone attached in between may be
        // announced twice but is not missed.
        subscriber_ = std::move(callback);
    }
    {
        std::lock_guard lock(state_->mutex);
        attached = state_->phones;
    }
    for (const std::string& udid : attached)
        Notify(udid, PhoneNotice::Arrived);
    return 0;
}

void FakePhoneBackend::Unsubscribe() {
    std::lock_guard lock(noticeMutex_);
    subscriber_ = nullptr;
}

void FakePhoneBackend::Notify(const std::string& udid, PhoneNotice notice) {
    std::lock_guard lock(noticeMutex_);
    if (subscriber_)
        std::thread([this, &udid, notice] { subscriber_(udid, notice); }).join();
}

void FakePhoneBackend::SetFile(const std::string& path, std::vector<uint8_t> contents) {
    std::lock_guard lock(state_->mutex);
    // Replaces the whole record, read count, size override and planned change included, so this
    // has to come before SetReportedSize and ChangeAfterReads.
    state_->files[path] = State::FakeFile{std::move(contents)};
}

void FakePhoneBackend::SetReportedSize(const std::string& path, std::optional<std::string> text) {
    std::lock_guard lock(state_->mutex);
    // An unknown path gets an empty file here, which can then be opened as well.
    State::FakeFile& file = state_->files[path];
    file.sizeOverridden = true;
    file.sizeText = std::move(text);
}

void FakePhoneBackend::ChangeAfterReads(const std::string& path, int reads, std::vector<uint8_t> contents) {
    std::lock_guard lock(state_->mutex);
    State::FakeFile& file = state_->files[path];
    // Counted from now: after 3 earlier reads, reads = 2 sets the mark at 5. It has to be at least
    // 1, since FileRead raises the count before comparing.
    file.changeAfterReads = file.reads + reads;
    file.changedContents = std::move(contents);
}

void FakePhoneBackend::FailStep(PhoneStep step, int32_t status, int successes) {
    std::lock_guard lock(state_->mutex);
    state_->failures[size_t(step)] = {true, successes, status};
}

void FakePhoneBackend::LimitReads(uint32_t bytes) {
    std::lock_guard lock(state_->mutex);
    state_->readLimit = bytes;
}

void FakePhoneBackend::SetReadDelay(std::chrono::microseconds delay) {
    std::lock_guard lock(state_->mutex);
    state_->readDelay = delay;
}

int FakePhoneBackend::Calls(PhoneStep step) const {
    std::lock_guard lock(state_->mutex);
    // Includes the calls that were made to fail, but not those refused before Enter, such as
    // StartService without a session.
    return state_->calls[size_t(step)];
}

int FakePhoneBackend::MaxConcurrentCallsPerConnection() const {
    return state_->Read(&State::maxConcurrent);
}

int FakePhoneBackend::OpenLinks() const {
    return state_->Read(&State::openLinks);
}

int FakePhoneBackend::OpenConnections() const {
    return state_->Read(&State::openConnections);
}

int FakePhoneBackend::OpenFiles() const {
    return state_->Read(&State::openFiles);
}

int FakePhoneBackend::OpenInfos() const {
    return state_->Read(&State::openInfos);
}

int32_t FakePhoneBackend::Connect(const std::string& udid, std::unique_ptr<PhoneLink>& link) {
    if (const int32_t status = state_->Enter(PhoneStep::Connect))
        return status;
    std::string found;
    {
        std::lock_guard lock(state_->mutex);
        const auto& phones = state_->phones;
        // With no phone attached begin() equals end(), so an empty udid also ends in
        // kPhoneErrNoDevice.
        const auto it = udid.empty() ? phones.begin() : std::find(phones.begin(), phones.end(), udid);
        if (it == phones.end())
            return kPhoneErrNoDevice;
        found = *it;
    }
    link = std::make_unique<FakeLink>(state_, found);
    return 0;
}

} // namespace platform
