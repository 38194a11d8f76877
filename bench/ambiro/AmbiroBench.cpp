// Prints two figures of the song loader for a 5-minute stereo track (a 128 BPM drum
// pattern, MP3 and AAC), each against a baseline measured in this run:
//   load ratio   = time of a whole load with start point, auto gain and BPM (the whole
//                  song) / time of FFmpeg's decode of the whole file alone, in this
//                  process (target <= 2);
//   core seconds = CPU time of the whole load per minute of audio (target < 0.2 s);
//   cancel       = the longest a loader's destructor takes when it is destroyed while its
//                  load of a 60-minute MP3 decodes and analyses (target <= 50 ms);
//   load peak    = the process's peak resident memory during a load of that 60-minute MP3
//                  with all three analyses / the same for the 5-minute one it repeats
//                  (target <= 1.2), the BPM analysis reading the whole song, then
//                  stopping at its estimate (the program's default).
// The ratio of the CPU times is printed beside the load ratio: on a shared machine it
// says more than the wall-clock times do. Decode and load run in turns, five rounds; the
// ratios are the medians of the rounds' with their noise margins, the core seconds the
// median load's. Exits with 1 when a figure misses its target by more than its margin.
// Build it without sanitizers.
#include "Ambiro/SongLoaderData.h"
#include "media/DataRef.h"
#include "media/Movies.h"
#include "platform/audio/DeviceRegistry.h"
#include "support/AudioFixtures.h"
#include "support/DrumPattern.h"
#include "support/FfmpegDecode.h"
#include "support/Medians.h"
#include "support/TempDir.h"
#include "tasks/EventQueue.h"
#include "tasks/TaskStatus.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

constexpr int kRounds = 5;
constexpr int kRate = 44100;
constexpr double kSeconds = 300;
constexpr double kMaxLoadRatio = 2.0;
constexpr double kMaxCoreSecondsPerMinute = 0.2;
constexpr double kMaxCancelSeconds = 0.05;
constexpr double kMaxHourPeakRatio = 1.2;

// Seconds of each run, round by round: wall clock and all the process's threads' CPU.
struct Costs {
    std::vector<double> wall, cpu;
};

// Of this process's threads.
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// The runs in turns; each its costs.
std::vector<Costs> InTurns(const std::vector<std::function<void()>>& runs) {
    std::vector<Costs> costs(runs.size());
    std::vector<std::function<double()>> timed;
    for (size_t i = 0; i < runs.size(); ++i)
        timed.push_back([&, i] {
            const double cpu = CpuSeconds();
            const auto start = std::chrono::steady_clock::now();
            runs[i]();
            costs[i].wall.push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            costs[i].cpu.push_back(CpuSeconds() - cpu);
            // The loader's messages have no handler here: drop them between runs.
            platform::tasks::MainEventQueue().dispatchPending();
            return 0.0;
        });
    testsupport::InTurns(kRounds, timed);
    return costs;
}

void DecodeAlone(const std::string& file) {
    if (!testsupport::FfmpegDecodeWhole(file))
        std::fprintf(stderr, "cannot decode %s\n", file.c_str());
}

// A figure of this process's /proc status ("VmHWM:", "VmRSS:"), in MiB.
double StatusMiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::atof(line.c_str() + std::strlen(field)) / 1024.0; // kB
    return 0;
}

bool stopAtEstimate = false; // the BPM analysis's: the whole song unless set

void LoadSettings(Ambiro::SongLoaderData& record, const std::string& url) {
    record.settings.FileLocation = url;
    record.settings.AudioDeviceUID1 = std::string(platform::audio::DeviceRegistry::kNullDeviceUniqueID);
    record.settings.NumberOfSecondsForStartPoint = 30;
    record.settings.NumberOfSecondsForAutoGain = 10;
    record.settings.FractionOfSongForBPM = 1.0;
    record.settings.StopBPMCalculationOnInitialEstimate = stopAtEstimate;
    record.settings.ForceDisposalOfMoviesOnDestroy = true;
}

double LoadAndAnalyse(const std::string& url) {
    Ambiro::SongLoaderData record;
    LoadSettings(record, url);
    platform::tasks::Notification notice;
    bool ended = record.RunThread(0) != 0;
    // The loader's messages are taken as they come, as the program's main thread takes them.
    const auto start = std::chrono::steady_clock::now();
    int32_t status = platform::tasks::kStatusTimeout;
    while (!ended && std::chrono::steady_clock::now() - start < std::chrono::minutes(5)) {
        status = record.NotifyQueue.wait(&notice, std::chrono::milliseconds(10));
        ended = status != platform::tasks::kStatusTimeout;
        platform::tasks::MainEventQueue().dispatchPending();
    }
    if (status != platform::tasks::kStatusOK || notice.param3 != 0)
        std::fprintf(stderr, "the load of %s failed\n", url.c_str());
    return record.results.FoundBPM;
}

// The longest destruction of a loader at several moments of its load of `url`.
double WorstCancelSeconds(const std::string& url) {
    double worst = 0;
    for (const int ms : {100, 400, 900, 1600}) {
        auto record = std::make_unique<Ambiro::SongLoaderData>();
        LoadSettings(*record, url);
        if (record->RunThread(0) != 0)
            return 1e9;
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        const auto start = std::chrono::steady_clock::now();
        record.reset();
        worst =
            std::max(worst, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    platform::tasks::MainEventQueue().dispatchPending();
    return worst;
}

} // namespace

int main(int argc, char** argv) {
    // --load-peak URL whole|stop: one load, then the resident memory before it and the
    // peak, in MiB.
    if (argc == 4 && std::string(argv[1]) == "--load-peak") {
        stopAtEstimate = std::string(argv[3]) == "stop";
        const double before = StatusMiB("VmRSS:");
        LoadAndAnalyse(argv[2]);
        std::printf("%.1f %.1f\n", before, StatusMiB("VmHWM:"));
        return 0;
    }
    const char* self = argv[0];
    testsupport::TempDir dir;
    bool met = true;
    const struct {
        const char* name;
        const char* codec;
        const char* file;
    } formats[] = {{"MP3", "libmp3lame", "drums.mp3"}, {"AAC", "aac", "drums.m4a"}};
    std::printf("format\tdecode s\tload s\tload ratio (noise)\tCPU ratio\tcore s per minute\tBPM\n");
    for (const auto& format : formats) {
        const std::string file = (dir.path() / format.file).string();
        if (!testsupport::EncodeDrumTrack(dir.path(), kRate, kSeconds, format.codec, file)) {
            std::fprintf(stderr, "cannot make the %s track\n", format.name);
            return 1;
        }
        const std::string url = testsupport::FileURL(file);
        DecodeAlone(file); // the file in the page cache
        double bpm = 0;
        const std::vector<Costs> costs =
            InTurns({[&] { DecodeAlone(file); }, [&] { bpm = LoadAndAnalyse(url); }});
        const Costs& decode = costs[0];
        const Costs& load = costs[1];
        const testsupport::Figure ratio = testsupport::RatioFigure(load.wall, decode.wall);
        const testsupport::Figure cpuRatio = testsupport::RatioFigure(load.cpu, decode.cpu);
        const double corePerMinute = testsupport::Median(load.cpu) / (kSeconds / 60.0);
        std::printf("%s\t%.3f\t%.3f\t%.2f (%.2f)\t%.2f\t%.3f\t%.2f\n", format.name,
                    testsupport::Median(decode.wall), testsupport::Median(load.wall), ratio.median,
                    ratio.noise, cpuRatio.median, corePerMinute, bpm);
        met = met && ratio.met(kMaxLoadRatio) && corePerMinute < kMaxCoreSecondsPerMinute;
    }
    // An hour of the MP3, its frames copied twelve times over.
    const std::string hour = (dir.path() / "hour.mp3").string();
    if (!testsupport::RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-y", "-stream_loop", "11", "-i",
                                  (dir.path() / "drums.mp3").string(), "-c", "copy", hour})) {
        std::fprintf(stderr, "cannot make the hour's track\n");
        return 1;
    }
    // The peak of a load with all three analyses does not grow with the track's length: each
    // load in a process of its own, so that neither finds what the other left.
    for (const bool stop : {false, true}) {
        double peaks[2] = {};
        double before = 0;
        for (int i = 0; i < 2; ++i) {
            const std::string url = testsupport::FileURL(i == 0 ? (dir.path() / "drums.mp3").string() : hour);
            const std::string command =
                "'" + std::string(self) + "' --load-peak '" + url + "' " + (stop ? "stop" : "whole");
            std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
            if (!pipe || std::fscanf(pipe.get(), "%lf %lf", &before, &peaks[i]) != 2) {
                std::fprintf(stderr, "cannot measure the load's peak\n");
                return 1;
            }
        }
        const double ratio = peaks[1] / peaks[0];
        std::printf(
            "peak resident memory of a load, BPM %s: 60 minutes %.0f MiB, 5 minutes %.0f MiB (%.0f MiB "
            "before the load): ratio %.2f (target <= %.1f)\n",
            stop ? "stopping at its estimate" : "of the whole song", peaks[1], peaks[0], before, ratio,
            kMaxHourPeakRatio);
        met = met && ratio <= kMaxHourPeakRatio;
    }
    const double cancel = WorstCancelSeconds(testsupport::FileURL(hour));
    std::printf("loader destroyed during a load of 60 minutes: %.1f ms at worst\n", cancel * 1000);
    met = met && cancel <= kMaxCancelSeconds;
    std::printf("targets: load ratio <= %.1f, core seconds per minute < %.2f, cancel <= %.0f ms: %s\n",
                kMaxLoadRatio, kMaxCoreSecondsPerMinute, kMaxCancelSeconds * 1000, met ? "met" : "MISSED");
    return met ? 0 : 1;
}
