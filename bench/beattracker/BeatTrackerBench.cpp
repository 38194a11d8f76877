// Prints, per audio file, our tempo and analysis time next to the Queen Mary DSP
// library's, tab-separated: file, our BPM, our seconds, reference BPM, reference seconds;
// then the ratio of the total times (ours / reference), the seconds of one core we need per
// minute of audio and, for files whose name carries the true tempo ("_bpm120.00_"), how
// many tempos each gives within 2 % of the truth, of twice it or of half it.
// Ours and the reference analyse each file in turns, round after round; a file's times are
// the medians of its rounds, and the time ratio is the median of the rounds' ratios of the
// totals, with its noise margin: the machine is shared. Target: ours right on at least as
// many files as the reference; exits with 1 when it is not, or when a file cannot be read.
// Usage: bench_beattracker FILE.wav...
#include "BpmDriver.h"
#include "QmReference.h"
#include "WavReader.h"
#include "support/Medians.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

// Seconds of this thread's processor time: the analysis is single-threaded.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

constexpr int kRounds = 5;

// Seconds of this thread's processor time that `work` takes.
template <typename F>
double Timed(F&& work) {
    const double start = CpuSeconds();
    work();
    return CpuSeconds() - start;
}

// The true tempo from a name holding "_bpm<value>_"; 0 when there is none.
double TrueBpm(const std::string& path) {
    const auto at = path.rfind("_bpm");
    return at == std::string::npos ? 0.0 : std::strtod(path.c_str() + at + 4, nullptr);
}

// Within 2 % of the truth, of twice it or of half it.
bool Right(double bpm, double truth) {
    for (double octave : {1.0, 2.0, 0.5})
        if (std::fabs(bpm - truth * octave) <= 0.02 * truth * octave)
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE.wav...\n", argv[0]);
        return 2;
    }
    std::vector<double> ours(kRounds, 0.0), reference(kRounds, 0.0); // each round's totals
    double audioSeconds = 0.0;
    int failures = 0;
    int scored = 0, oursRight = 0, referenceRight = 0;
    for (int i = 1; i < argc; ++i) {
        bench::Audio audio;
        std::string error;
        if (!bench::ReadWav(argv[i], audio, error)) {
            std::fprintf(stderr, "%s: %s\n", argv[i], error.c_str());
            ++failures;
            continue;
        }
        bench::BpmResult result;
        float referenceBpm = 0.0f;
        const std::vector<std::vector<double>> seconds = testsupport::InTurns(
            kRounds,
            {[&] {
                 return Timed([&] { result = bench::AnalyseWholeSong(audio.channels, audio.sampleRate); });
             },
             [&] {
                 return Timed([&] { referenceBpm = bench::ReferenceBpm(audio.channels, audio.sampleRate); });
             }});
        std::printf("%s\t%.2f\t%.4f\t%.2f\t%.4f\n", argv[i], result.bpm, testsupport::Median(seconds[0]),
                    referenceBpm, testsupport::Median(seconds[1]));
        for (int round = 0; round < kRounds; ++round) {
            ours[size_t(round)] += seconds[0][size_t(round)];
            reference[size_t(round)] += seconds[1][size_t(round)];
        }
        audioSeconds += audio.seconds();
        if (const double truth = TrueBpm(argv[i]); truth > 0.0) {
            ++scored;
            oursRight += Right(result.bpm, truth);
            referenceRight += Right(referenceBpm, truth);
        }
    }
    if (reference[0] > 0.0 && audioSeconds > 0.0) {
        const testsupport::Figure ratio = testsupport::RatioFigure(ours, reference);
        std::printf("time ratio (ours / reference)\t%.3f +- %.3f over %d rounds\n"
                    "our seconds per minute of audio\t%.4f\n",
                    ratio.median, ratio.noise, kRounds, testsupport::Median(ours) / (audioSeconds / 60.0));
    }
    if (scored > 0)
        std::printf("right within 2 %% or an octave (ours, reference, files)\t%d\t%d\t%d (target: ours >= "
                    "reference): %s\n",
                    oursRight, referenceRight, scored, oursRight >= referenceRight ? "met" : "MISSED");
    return failures == 0 && oursRight >= referenceRight ? 0 : 1;
}
