// libFuzzer target: a file's information is the phone's answer, NUL-ended texts read as key,
// value, key, value. Split into a list as libimobiledevice splits it, read through the phone
// file service, every pair must arrive as the phone sent it, in order, up to the end of the
// list (a key without a value, or an empty key, ends it); the size lookup must find the first
// non-zero decimal "st_size", and the list must be freed; without a crash, a leak or undefined
// behaviour.
#include "FuzzSeeds.h"
#include "phone/AfcFileInfo.h"
#include "phone/PhoneFileService.h"
#include "phone/PhoneFileSize.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

using namespace platform;

namespace {

// The answer's texts: each ended by a NUL; what follows the last NUL is no text.
std::vector<std::string> Texts(const char* data, size_t size) {
    std::vector<std::string> texts;
    for (size_t at = 0; at < size;) {
        const void* nul = std::memchr(data + at, '\0', size - at);
        if (nul == nullptr)
            break;
        const size_t length = size_t(static_cast<const char*>(nul) - (data + at));
        texts.emplace_back(data + at, length);
        at += length + 1;
    }
    return texts;
}

// The texts as libimobiledevice hands them over: each allocated, then a null; none for no text.
char** AllocatedList(const std::vector<std::string>& texts) {
    if (texts.empty())
        return nullptr;
    auto** list = static_cast<char**>(std::malloc(sizeof(char*) * (texts.size() + 1)));
    for (size_t i = 0; i < texts.size(); ++i)
        list[i] = strdup(texts[i].c_str());
    list[texts.size()] = nullptr;
    return list;
}

// A phone whose every file has the information the input gives.
class FuzzConnection : public PhoneConnection {
public:
    explicit FuzzConnection(const std::vector<std::string>& texts) : texts_(texts) {}
    int32_t FileInfoOpen(const std::string&, std::unique_ptr<PhoneFileInfo>& info) override {
        info = std::make_unique<AfcFileInfo>(AllocatedList(texts_));
        return 0;
    }
    int32_t FileOpen(const std::string&, uint64_t&) override { return kPhoneErrNotFound; }
    int32_t FileRead(uint64_t, uint8_t*, uint32_t, uint32_t&) override { return kPhoneErrIO; }
    int32_t FileClose(uint64_t) override { return 0; }
    int32_t Close() override { return 0; }

private:
    const std::vector<std::string>& texts_;
};

class FuzzLink : public PhoneLink {
public:
    explicit FuzzLink(const std::vector<std::string>& texts) : texts_(texts) {}
    std::string Udid() const override { return "fuzz"; }
    int32_t CopyValue(const std::string&, std::string&) override { return kPhoneErrNotFound; }
    int32_t ValidatePairing() override { return 0; }
    int32_t StartSession() override { return 0; }
    int32_t StopSession() override { return 0; }
    int32_t StartService() override { return 0; }
    int32_t OpenConnection(std::unique_ptr<PhoneConnection>& connection) override {
        connection = std::make_unique<FuzzConnection>(texts_);
        return 0;
    }
    int32_t Disconnect() override { return 0; }

private:
    const std::vector<std::string>& texts_;
};

class FuzzBackend : public PhoneBackend {
public:
    explicit FuzzBackend(const std::vector<std::string>& texts) : texts_(texts) {}
    int32_t Connect(const std::string&, std::unique_ptr<PhoneLink>& link) override {
        link = std::make_unique<FuzzLink>(texts_);
        return 0;
    }
    int32_t ProductId(const std::string&, uint32_t&) override { return kPhoneErrNotFound; }
    int32_t Subscribe(PhoneNoticeCallback) override { return 0; }
    void Unsubscribe() override {}

private:
    const std::vector<std::string>& texts_;
};

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

} // namespace

// File information as a phone gives it, and lists that end early or carry odd sizes.
std::vector<std::string> FuzzSeeds() {
    using namespace std::string_literals;
    return {"st_size\0"s
            "4321\0"s
            "st_blocks\0"s
            "16\0"s
            "st_nlink\0"s
            "1\0"s
            "st_ifmt\0"s
            "S_IFREG\0"s
            "st_mtime\0"s
            "1700000000000000000\0"s
            "st_birthtime\0"s
            "1700000000000000000\0"s,
            "st_ifmt\0"s
            "S_IFREG\0"s
            "st_size\0"s
            "0\0"s
            "st_size\0"s
            "18446744073709551615\0"s
            "st_nlink\0"s,
            "st_size\0"s
            "12x\0"s
            "\0"s
            "st_size\0"s
            "5\0"s
            "st_size\0"s
            "7"s};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> texts = Texts(reinterpret_cast<const char*>(data), size);
    // What the service must give: pairs up to an odd last text or an empty key; the size is the
    // first of them that is "st_size" with a non-zero number.
    std::vector<std::pair<std::string, std::string>> expected;
    uint64_t expectedBytes = 0;
    for (size_t i = 0; i + 1 < texts.size() && !texts[i].empty(); i += 2) {
        expected.emplace_back(texts[i], texts[i + 1]);
        if (expectedBytes == 0 && texts[i] == "st_size")
            PhoneFileSize::Parse(texts[i + 1], expectedBytes);
    }

    PhoneFileService service(std::make_unique<FuzzBackend>(texts));
    const uint32_t device = service.AddDevice("fuzz");
    uint32_t connection = 0;
    if (service.Connect(device) != 0 || service.StartSession(device) != 0 ||
        service.StartService(device) != 0 || service.OpenConnection(device, connection) != 0)
        Fail("The fuzz phone did not connect");

    uint32_t info = 0;
    if (service.FileInfoOpen(connection, "/iTunes_Control/iTunes/iTunesDB", info) != 0)
        Fail("The information did not open");
    std::vector<std::pair<std::string, std::string>> read;
    for (;;) {
        std::string key, value;
        if (service.KeyValueRead(info, key, value) != 0)
            Fail("A pair did not read");
        if (key.empty())
            break;
        read.emplace_back(std::move(key), std::move(value));
        if (read.size() > expected.size())
            break;
    }
    if (service.KeyValueClose(info) != 0)
        Fail("The information did not close");
    if (read != expected)
        Fail("The pairs read are not the pairs the phone sent");

    const PhoneFileSize::Lookup lookup =
        PhoneFileSize::LookUp(service, connection, "/iTunes_Control/iTunes/iTunesDB");
    if (lookup.status != 0 || lookup.closeStatus != 0)
        Fail("The size lookup failed");
    if (lookup.bytes != expectedBytes)
        Fail("The size lookup found another size than the first non-zero \"st_size\"");
    return 0;
}
