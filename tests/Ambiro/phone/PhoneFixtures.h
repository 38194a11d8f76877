#pragma once
// Small generated phones and files for the phone tests.
#include "phone/FakePhoneBackend.h"
#include "phone/PhoneFileService.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Ambiro::test {

// `count` bytes of a pattern that differs with `seed` and does not repeat within a read.
std::vector<uint8_t> PatternBytes(size_t count, uint8_t seed = 1);

// A fake backend with the phone "phone-a" attached, holding `path` with `contents`.
std::unique_ptr<platform::FakePhoneBackend> FakePhoneWithFile(const std::string& path,
                                                              std::vector<uint8_t> contents);

// Takes every step to an open connection to "phone-a", as the program does before it hands
// the connection to a song loader; the connection id (0 after a failed step).
uint32_t OpenConnectionToPhone(platform::PhoneFileService& service);

} // namespace Ambiro::test
