// Thousands of mutated descriptors and reports: every one parses or is refused, and every
// report decodes or writes without reading or writing outside its bytes (the sanitizers
// watch), and nothing grows with what a mutant claims.
#include "HidDescriptors.h"

#include "hid/FakeHidBackend.h"
#include "hid/HIDUtilities.h"
#include "hid/InputDecoder.h"
#include "hid/ReportDescriptor.h"

#include <gtest/gtest.h>

#include <random>

using namespace platform::hid;

namespace {

std::vector<uint8_t> Mutate(std::vector<uint8_t> bytes, std::mt19937& random) {
    const int edits = 1 + int(random() % 4);
    for (int i = 0; i < edits; ++i) {
        const size_t at = bytes.empty() ? 0 : random() % bytes.size();
        switch (random() % 6) {
        case 0: // flip a bit
            if (!bytes.empty())
                bytes[at] ^= uint8_t(1u << (random() % 8));
            break;
        case 1: // a random byte
            if (!bytes.empty())
                bytes[at] = uint8_t(random());
            break;
        case 2: // insert a byte
            bytes.insert(bytes.begin() + long(at), uint8_t(random()));
            break;
        case 3: // delete a byte
            if (!bytes.empty())
                bytes.erase(bytes.begin() + long(at));
            break;
        case 4: // cut short
            bytes.resize(at);
            break;
        case 5: { // repeat a stretch (deep nesting, many pushes, long usage lists)
            const size_t length =
                std::min<size_t>(1 + random() % 8, bytes.size() - std::min(at, bytes.size()));
            const std::vector<uint8_t> stretch(bytes.begin() + long(at), bytes.begin() + long(at + length));
            for (int n = int(random() % 64); n > 0; --n)
                bytes.insert(bytes.begin() + long(at), stretch.begin(), stretch.end());
            break;
        }
        }
    }
    return bytes;
}

std::vector<uint8_t> RandomReport(std::mt19937& random) {
    std::vector<uint8_t> report(random() % 80);
    for (auto& byte : report)
        byte = uint8_t(random());
    if (!report.empty() && random() % 2)
        report[0] = uint8_t(1 + random() % 4); // often a report ID the descriptor has
    return report;
}

const std::vector<uint8_t>* const kSeeds[] = {&hidtest::kBootKeyboard, &hidtest::kBootMouse,
                                              &hidtest::kGamepad, &hidtest::kDJController};

TEST(HidMutation, MutatedDescriptorsAndReportsParseOrAreRefused) {
    std::mt19937 random(20261214);
    int parsed = 0;
    for (int round = 0; round < 6000; ++round) {
        const std::vector<uint8_t> bytes = Mutate(*kSeeds[round % 4], random);
        HidDescriptor descriptor;
        if (ParseReportDescriptor(bytes, descriptor) != 0)
            continue;
        ++parsed;
        ASSERT_LE(descriptor.elements.size(), kMaxElements);
        for (const auto& report : descriptor.reports)
            ASSERT_LE(report.Bytes(), kMaxReportBytes);
        InputDecoder decoder(descriptor);
        std::vector<HidInputEvent> events;
        std::vector<uint8_t> longValues;
        for (int r = 0; r < 8; ++r) {
            events.clear();
            decoder.Decode(RandomReport(random), 0, events, longValues);
            for (const auto& event : events)
                ASSERT_TRUE(event.cookie >= 1 && size_t(event.cookie) <= descriptor.elements.size());
        }
    }
    EXPECT_GT(parsed, 1000) << "the mutants must reach the decoder too";
}

// Mutants as devices: the list refuses or takes them, and setting every writable element and
// committing a transaction never writes past a report.
TEST(HidMutation, MutatedDevicesTakeValuesWithinTheirReports) {
    std::mt19937 random(57);
    auto backend = std::make_shared<FakeHidBackend>();
    std::vector<std::shared_ptr<FakeHidDevice>> devices;
    for (int i = 0; i < 300; ++i) {
        HidDeviceInfo info = hidtest::DJControllerInfo();
        info.reportDescriptor = Mutate(*kSeeds[i % 4], random);
        devices.push_back(backend->AddDevice(info));
    }
    HIDUseBackend(backend);
    ASSERT_EQ(HIDBuildDeviceList(0, 0), 1);
    EXPECT_GT(HIDCountDevices(), 50u);
    const std::vector<uint8_t> longBytes(70, 0x5A);
    for (int32_t device = HIDGetFirstDevice(); device != 0; device = HIDGetNextDevice(device)) {
        for (int32_t element = HIDGetFirstDeviceElement(device, kElementMaskOutput | kElementMaskFeature);
             element != 0;
             element = HIDGetNextDeviceElement(element, kElementMaskOutput | kElementMaskFeature)) {
            HidEventRecord record;
            record.value = int32_t(random());
            record.longValueSize = uint32_t(random() % 72);
            HIDSetElementValue(device, element, record, longBytes);
            HIDTransactionAddElement(device, element);
            HIDTransactionSetElementValue(device, element, record, longBytes);
            HIDGetElementValue(device, element);
        }
        HIDTransactionCommit(device);
    }
    HIDUseBackend(nullptr);
}

} // namespace
