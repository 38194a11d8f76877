#include "phone/ImobiledeviceBackend.h"
#include "phone/PhoneFileService.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>

using namespace platform;

// With no USB mux daemon to ask (as on a build machine), reaching a phone must fail at the
// first step with a status, not wait for a phone that cannot come.
TEST(ImobiledeviceBackend, FailsPromptlyWithoutTheUsbMuxDaemon) {
    // Point the library at a socket that cannot exist, whatever runs on this machine.
    ASSERT_EQ(setenv("USBMUXD_SOCKET_ADDRESS", "UNIX:/nonexistent/quendal-test/usbmuxd", 1), 0);
    PhoneFileService service(MakeImobiledeviceBackend());
    const auto start = std::chrono::steady_clock::now();
    for (const char* udid : {"", "00008030-001A2B3C4D5E802E"}) {
        const uint32_t device = service.AddDevice(udid);
        EXPECT_EQ(service.Connect(device), kPhoneErrNoDevice) << udid;
        EXPECT_EQ(service.ValidatePairing(device), kPhoneErrState);
        EXPECT_EQ(service.StartSession(device), kPhoneErrState);
        uint32_t connection = 0;
        EXPECT_EQ(service.OpenConnection(device, connection), kPhoneErrState);
        EXPECT_EQ(service.RemoveDevice(device), 0);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    unsetenv("USBMUXD_SOCKET_ADDRESS");
}

// Start-up listens for phones: without the daemon no phone is reported, the subscription and
// its end return at once, and a phone's product ID is not known.
TEST(ImobiledeviceBackend, FindsNoPhoneWithoutTheUsbMuxDaemon) {
    ASSERT_EQ(setenv("USBMUXD_SOCKET_ADDRESS", "UNIX:/nonexistent/quendal-test/usbmuxd", 1), 0);
    PhoneFileService service(MakeImobiledeviceBackend());
    const auto start = std::chrono::steady_clock::now();
    std::atomic<int> notices{0};
    EXPECT_EQ(service.SubscribeToPhones([&notices](const std::string&, PhoneNotice) { ++notices; }), 0);
    uint32_t productId = 1;
    EXPECT_EQ(service.ProductId(service.AddDevice("00008030-001A2B3C4D5E802E"), productId),
              kPhoneErrNoDevice);
    EXPECT_EQ(productId, 0u);
    service.UnsubscribeFromPhones();
    EXPECT_EQ(notices.load(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    unsetenv("USBMUXD_SOCKET_ADDRESS");
}
