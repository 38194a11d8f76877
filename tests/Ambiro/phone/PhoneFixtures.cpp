/*
 * Supplies the phone tests with file contents, a fake phone and an open connection. The fake and
 * the connection helper share the name "phone-a", so a service built on that fake can reach it.
 */
#include "PhoneFixtures.h"

#include <gtest/gtest.h>

namespace Ambiro::test {

std::vector<uint8_t> PatternBytes(size_t count, uint8_t seed) {
    std::vector<uint8_t> bytes(count);
    // The product alone repeats every 256 bytes; the shift changes the pattern every 8192. With
    // seed 1, byte 0 is 1 and byte 8192 is 0.
    for (size_t i = 0; i < count; ++i)
        bytes[i] = uint8_t((i * 251 + seed) ^ (i >> 13));
    return bytes;
}

std::unique_ptr<platform::FakePhoneBackend> FakePhoneWithFile(const std::string& path,
                                                              std::vector<uint8_t> contents) {
    auto fake = std::make_unique<platform::FakePhoneBackend>();
    fake->AttachPhone("phone-a");
    fake->SetFile(path, std::move(contents));
    return fake;
}

uint32_t OpenConnectionToPhone(platform::PhoneFileService& service) {
    const uint32_t device = service.AddDevice("phone-a");
    for (auto step : {&platform::PhoneFileService::Connect, &platform::PhoneFileService::ValidatePairing,
                      &platform::PhoneFileService::StartSession, &platform::PhoneFileService::StartService})
        EXPECT_EQ((service.*step)(device), 0);
    uint32_t connection = 0;
    EXPECT_EQ(service.OpenConnection(device, connection), 0);
    return connection;
}

} // namespace Ambiro::test
