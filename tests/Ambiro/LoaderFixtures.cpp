/*
 * Provides what the loader tests share: generated audio and movie files, movie handles opened from
 * them, and a log of the messages a record sends. Tracks writes its files into a temporary folder,
 * and OpenMovie turns such a file into a handle for an analysis. Messages travel as events through
 * the main event queue, and MessageLog records them only when that queue is dispatched, which its
 * own methods do. For whole loads, LoadOnNullDevice fills in the settings and RunToEnd then starts
 * the task and waits for its result.
 */
#include "LoaderFixtures.h"

#include "Ambiro/SendMessages.h"
#include "media/DataRef.h"
#include "media/Movies.h"
#include "platform/audio/DeviceRegistry.h"
#include "support/AudioFixtures.h"
#include "support/DrumPattern.h"
#include "tasks/EventQueue.h"
#include "tasks/TaskStatus.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace ambirotest {

using namespace Ambiro;
namespace tasks = platform::tasks;

// gtest prints messages through this operator when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Message& m) {
    return out << "{type " << m.type << ", status " << m.status << ", progress " << m.progress << ", value "
               << m.value << ", os " << m.osStatus << "}";
}

Message StageMessage(uint32_t status, double value, uint32_t progress) {
    return Message{kSongLoaderMessage_Stage, status, progress, value, 0};
}

MessageLog::MessageLog() {
    // Events an earlier log left undispatched go first, to no handler: a record of this test may
    // lie at the address an earlier test's record had.
    tasks::MainEventQueue().dispatchPending();
    // The handler captures this, so the log must stay at its address until the destructor removes
    // the handler.
    handler_ = tasks::MainEventQueue().installHandler(
        kSongLoaderEventClass, kSongLoaderEventKind, [this](const tasks::Event& event) {
            Entry entry{};
            // The event carries these three as signed 32-bit values while Message holds them
            // unsigned, so they are read into locals and converted below.
            int32_t type = 0, status = 0, progress = 0;
            event.getInt64(SongLoaderParam::kRecord, &entry.record);
            event.getInt64(SongLoaderParam::kQueue, &entry.queue);
            event.getInt32(SongLoaderParam::kType, &type);
            event.getInt32(SongLoaderParam::kStatus, &status);
            event.getInt32(SongLoaderParam::kProgress, &progress);
            event.getDouble(SongLoaderParam::kValue, &entry.message.value);
            event.getInt32(SongLoaderParam::kOSStatus, &entry.message.osStatus);
            entry.message.type = uint32_t(type);
            entry.message.status = uint32_t(status);
            entry.message.progress = uint32_t(progress);
            entries_.push_back(entry);
            return tasks::kStatusOK;
        });
}

MessageLog::~MessageLog() {
    // Dispatching while the handler is still installed uses up the events of this log's lifetime,
    // so that they don't wait in the queue for the next handler.
    tasks::MainEventQueue().dispatchPending();
    tasks::MainEventQueue().removeHandler(handler_);
}

std::vector<Message> MessageLog::take(const void* record) {
    tasks::MainEventQueue().dispatchPending();
    std::vector<Message> messages;
    // The predicate also copies: each entry of this record moves to the result and leaves the log,
    // while entries of other records stay. A second take therefore returns only what has arrived
    // since the first.
    std::erase_if(entries_, [&](const Entry& entry) {
        if (entry.record != int64_t(reinterpret_cast<intptr_t>(record)))
            return false;
        messages.push_back(entry.message);
        return true;
    });
    return messages;
}

platform::tasks::QueueId MessageLog::queueOf(const void* record) {
    const auto address = int64_t(reinterpret_cast<intptr_t>(record));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        tasks::MainEventQueue().dispatchPending();
        // The entry is only read, not removed, so a later take still returns its message.
        for (const Entry& entry : entries_)
            if (entry.record == address)
                return platform::tasks::QueueId(entry.queue);
        // The pause lets the loader's thread run between two polls.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 0;
}

std::vector<int16_t> Tone(const ToneSpec& toneSpec) {
    std::vector<int16_t> samples(size_t(toneSpec.totalFrames), 0);
    const double twoPi = 2.0 * std::acos(-1.0);
    for (int i = toneSpec.silenceFrames; i < toneSpec.totalFrames; ++i) {
        const double t = double(i - toneSpec.silenceFrames) / toneSpec.sampleRate;
        // A cosine starts at its full height, so the first frame after the silence is already
        // loud: with amplitude 0.5 it is 16384. A sine would start at 0 and blur the frame where
        // the sound begins.
        samples[size_t(i)] =
            int16_t(std::lrint(toneSpec.amplitude * 32768.0 * std::cos(twoPi * toneSpec.frequency * t)));
    }
    return samples;
}

std::filesystem::path Tracks::floats(const std::string& name, int sampleRate,
                                     const std::vector<float>& samples) const {
    const auto file = dir_.path() / name;
    // gtest's ASSERT macros need a function that returns void, so the helpers here use EXPECT and
    // still return a path after a failure.
    EXPECT_TRUE(testsupport::WriteWav(file.string(), samples, sampleRate));
    return file;
}

std::filesystem::path Tracks::wav(const std::string& name, int sampleRate,
                                  const std::vector<int16_t>& samples) const {
    const auto file = dir_.path() / name;
    testsupport::WriteWav16(file, sampleRate, 1, samples);
    return file;
}

std::filesystem::path Tracks::tone(const std::string& name, const ToneSpec& toneSpec) const {
    return wav(name, toneSpec.sampleRate, Tone(toneSpec));
}

std::filesystem::path Tracks::convert(const std::filesystem::path& from, const std::string& name,
                                      const std::vector<std::string>& codec) const {
    const auto file = dir_.path() / name;
    std::vector<std::string> args{"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", from.string()};
    // ffmpeg applies options to the file that follows them, so the codec options must stand after
    // the input and before the output.
    args.insert(args.end(), codec.begin(), codec.end());
    args.push_back(file.string());
    EXPECT_TRUE(testsupport::RunProgram(args)) << name;
    return file;
}

std::filesystem::path Tracks::protectedTrack(const ToneSpec& toneSpec) const {
    const auto aac = convert(tone("clear.wav", toneSpec), "clear.m4a", {"-c:a", "aac", "-b:a", "128k"});
    std::string bytes = testsupport::ReadBytes(aac);
    const size_t stsd = bytes.find("stsd");
    // The search starts at stsd because the same four letters may occur earlier in the file. When
    // stsd is not found, entry becomes npos too and the check below fails the test.
    const size_t entry = stsd == std::string::npos ? stsd : bytes.find("mp4a", stsd);
    EXPECT_NE(entry, std::string::npos);
    if (entry != std::string::npos)
        bytes.replace(entry, 4, "drms");
    const auto file = dir_.path() / "protected.m4a";
    // The stream is a temporary, closed at the end of this statement, so the file is complete when
    // its path is returned.
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
}

std::filesystem::path Tracks::videoOnly() const {
    const auto file = dir_.path() / "video-only.mp4";
    EXPECT_TRUE(
        testsupport::RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                 "testsrc=duration=1:size=64x48:rate=10", "-c:v", "mpeg4", file.string()}));
    return file;
}

// Only settings are changed and nothing starts here, so a test can switch single analyses back on
// before it calls RunToEnd.
void LoadOnNullDevice(SongLoaderData& record, const std::filesystem::path& file) {
    record.settings.FileLocation = testsupport::FileURL(file);
    record.settings.AudioDeviceUID1 = std::string(platform::audio::DeviceRegistry::kNullDeviceUniqueID);
    record.settings.CalculateStartPoint = false;
    record.settings.CalculateAutoGain = false;
    record.settings.CalculateBPM = false;
}

int32_t RunToEnd(SongLoaderData& record) {
    if (const int32_t err = record.RunThread(0))
        return err;
    tasks::Notification notice;
    if (const int32_t err = record.NotifyQueue.wait(&notice, std::chrono::seconds(60)))
        return err;
    // The notice carries the record's address in param1 and the task's result in param3. A wrong
    // address fails the test, but the result is still returned.
    EXPECT_EQ(notice.param1, int64_t(reinterpret_cast<intptr_t>(&record)));
    return int32_t(notice.param3);
}

// The caller owns the handle and releases it with DisposeMovie.
int32_t OpenMovie(const std::filesystem::path& file) {
    platform::media::NewMovieProperties properties;
    platform::media::DataRef ref;
    EXPECT_EQ(platform::media::DataRefFromURL(testsupport::FileURL(file), &ref), 0);
    properties.dataRef = ref;
    int32_t movie = 0;
    EXPECT_EQ(platform::media::NewMovieFromProperties(properties, &movie), 0) << file;
    return movie;
}

bool MovieIsLive(int32_t movie) {
    int32_t scale = 0;
    // The scale itself is dropped; only the status of the query matters.
    return platform::media::GetMovieTimeScale(movie, &scale) == 0;
}

} // namespace ambirotest
