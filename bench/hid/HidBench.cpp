// Prints the time to turn one 64-byte input report of a 120-element descriptor into its
// element events, over 10^6 reports, against the budget of 1 % of the fastest HID polling
// interval (125 us, high-speed USB): 1.25 us. Worst case: random reports, so nearly every
// field changes in every report. Also printed, as the baseline measured in this run: reading
// the same fields without making events. The two run in turns, round after round; the figure
// is the median of the rounds with its noise margin: the machine is shared. Exits with 1 when
// the budget is missed by more than the margin. Build it without sanitizers (build/release).
#include "hid/InputDecoder.h"
#include "hid/ReportDescriptor.h"
#include "hid/ReportFields.h"
#include "support/Medians.h"

#include <cstdio>
#include <random>
#include <vector>

namespace {

using namespace platform::hid;

constexpr int kRounds = 9;
constexpr int kReports = 300'000;
constexpr double kBudgetSeconds = 125e-6 * 0.01;

// One application collection, 64 buttons, 55 eight-bit controls and a padding byte: 120
// elements in a 64-byte report.
std::vector<uint8_t> Descriptor() {
    return {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01,                         // vendor page, Application
            0x05, 0x09, 0x19, 0x01, 0x29, 0x40, 0x15, 0x00, 0x25, 0x01,       // buttons 1-64
            0x75, 0x01, 0x95, 0x40, 0x81, 0x02,                               //
            0x06, 0x00, 0xFF, 0x19, 0x01, 0x29, 0x37, 0x15, 0x00, 0x26, 0xFF, // controls 1-55
            0x00, 0x75, 0x08, 0x95, 0x37, 0x81, 0x02,                         //
            0x95, 0x01, 0x81, 0x01,                                           // padding
            0xC0};
}

} // namespace

int main() {
    HidDescriptor descriptor;
    if (ParseReportDescriptor(Descriptor(), descriptor) != 0 || descriptor.elements.size() != 120 ||
        descriptor.ReportBytes(ReportKind::Input, 0) != 64) {
        std::fprintf(stderr, "the benchmark's descriptor is not what it should be\n");
        return 2;
    }
    std::mt19937 random(1);
    std::vector<std::vector<uint8_t>> reports(1024, std::vector<uint8_t>(64));
    for (auto& report : reports)
        for (auto& byte : report)
            byte = uint8_t(random());

    InputDecoder decoder(descriptor);
    std::vector<HidInputEvent> events;
    std::vector<uint8_t> longValues;
    events.reserve(256);
    size_t made = 0;
    int64_t sum = 0;
    const std::vector<std::vector<double>> seconds = testsupport::WallSecondsInTurns(
        kRounds, {[&] {
                      for (int i = 0; i < kReports; ++i) {
                          events.clear();
                          longValues.clear();
                          made += decoder.Decode(reports[size_t(i) & 1023], uint64_t(i), events, longValues);
                      }
                  },
                  [&] {
                      for (int i = 0; i < kReports; ++i) {
                          const auto& report = reports[size_t(i) & 1023];
                          for (const auto& element : descriptor.elements) {
                              int32_t value = 0;
                              if (element.report == ReportKind::Input &&
                                  ReadField(report, element.bitOffset, uint32_t(element.record.sizeBits),
                                            false, value))
                                  sum += value;
                          }
                      }
                  }});
    // Each round's decode time per report as a share of the budget.
    const testsupport::Figure share =
        testsupport::Figure::Of(testsupport::Scaled(seconds[0], kReports * kBudgetSeconds));
    const double decode = testsupport::Median(seconds[0]) / kReports;
    const double fieldsOnly = testsupport::Median(seconds[1]) / kReports;

    std::printf("events per report: %.1f\n", double(made) / (double(kReports) * kRounds));
    std::printf("decode one report: %.1f ns (budget %.0f ns): share of the budget %s\n", decode * 1e9,
                kBudgetSeconds * 1e9, testsupport::RatioText(share, seconds[0].size(), 1.0).c_str());
    const testsupport::Figure overBaseline = testsupport::RatioFigure(seconds[0], seconds[1]);
    std::printf("reading its fields alone (baseline, %lld): %.1f ns: decode is %.2f +- %.2f x the baseline\n",
                (long long)(sum & 1), fieldsOnly * 1e9, overBaseline.median, overBaseline.noise);
    return share.met(1.0) ? 0 : 1;
}
