// libFuzzer target: report descriptors and reports come from devices, so any bytes must parse
// or be refused, and any report decode, without a crash, a hang or undefined behaviour. The
// first two bytes split the input into a descriptor and the reports that follow it.
#include "FuzzSeeds.h"
#include "hid/InputDecoder.h"
#include "hid/ReportDescriptor.h"
#include "hid/ReportFields.h"

#include "platform/hid/HidDescriptors.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

namespace {

// The input of one descriptor and its reports: the descriptor's length (two bytes, low first),
// the descriptor, then each report as its length (one byte) and its bytes.
std::string Input(const std::vector<uint8_t>& descriptor, const std::vector<std::vector<uint8_t>>& reports) {
    std::string input{char(descriptor.size() & 0xFF), char(descriptor.size() >> 8)};
    input.append(descriptor.begin(), descriptor.end());
    for (const auto& report : reports) {
        input += char(report.size());
        input.append(report.begin(), report.end());
    }
    return input;
}

} // namespace

// The tests' devices, each with reports that move its controls.
std::vector<std::string> FuzzSeeds() {
    using namespace hidtest;
    return {
        Input(kBootKeyboard, {{0x02, 0, 0x04, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}}),
        Input(kBootMouse, {{0x01, 0x10, 0xF0}, {0x06, 0x80, 0x7F}}),
        Input(kGamepad, {{0x01, 0xFF, 0x0F, 0x03, 0x10, 0x20, 0x30, 0x40}, {0x01, 0, 0, 0x0F, 0, 0, 0, 0}}),
        Input(kDJController, {{0x01, 0x01, 0x80, 0xFF, 0x0F, 0x00, 0x01, 0x81}, {0x04, 0x02}}),
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace platform::hid;
    if (size < 2)
        return 0;
    const size_t split = std::min<size_t>(size - 2, size_t(data[0]) | size_t(data[1]) << 8);
    const std::span<const uint8_t> descriptorBytes(data + 2, split);
    const std::span<const uint8_t> reports(data + 2 + split, size - 2 - split);
    HidDescriptor descriptor;
    if (ParseReportDescriptor(descriptorBytes, descriptor) != 0)
        return 0;
    InputDecoder decoder(descriptor);
    std::vector<HidInputEvent> events;
    std::vector<uint8_t> longValues;
    for (size_t at = 0; at < reports.size();) {
        const size_t length = std::min<size_t>(reports[at], reports.size() - at - 1);
        decoder.Decode(reports.subspan(at + 1, length), 0, events, longValues);
        events.clear();
        at += 1 + length;
    }
    // Each report is made once; every field of it is written into it in turn.
    std::map<std::pair<ReportKind, uint8_t>, std::vector<uint8_t>> reportsOut;
    std::vector<uint8_t> value;
    for (const auto& element : descriptor.elements) {
        if (element.report == ReportKind::None)
            continue;
        auto [place, made] = reportsOut.try_emplace({element.report, element.reportID});
        std::vector<uint8_t>& report = place->second;
        if (made)
            report.resize(descriptor.ReportBytes(element.report, element.reportID));
        if (element.IsLong()) {
            value.assign(element.LongBytes(), 0xA5);
            WriteLongField(report, element.bitOffset, uint32_t(element.record.sizeBits), value);
        } else {
            WriteField(report, element.bitOffset, uint32_t(element.record.sizeBits), 0xFFFFFFFFu);
        }
    }
    return 0;
}
