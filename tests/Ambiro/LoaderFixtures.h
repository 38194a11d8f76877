#pragma once
// Generated tracks and a recorder of the song loader's messages, shared by Ambiro's tests.
#include "Ambiro/SongLoaderData.h"
#include "support/DrumPattern.h"
#include "support/TempDir.h"

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace ambirotest {

// One song-loader message as the program receives it.
struct Message {
    uint32_t type = 0;
    uint32_t status = 0;
    uint32_t progress = 0;
    double value = 0.0;
    int32_t osStatus = 0;

    bool operator==(const Message&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Message& message);

Message StageMessage(uint32_t status, double value = 0.0, uint32_t progress = 0);

// Collects, while it lives, the song-loader messages that reach the main event queue.
class MessageLog {
public:
    MessageLog();
    ~MessageLog();
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    // Dispatches what is pending, then hands out the messages the record at `record` sent
    // so far (the record may be gone: only its address is compared).
    std::vector<Message> take(const void* record);
    std::vector<Message> take(const Ambiro::SongLoaderData& record) {
        return take(static_cast<const void*>(&record));
    }
    // Dispatches until a message of the record at `record` has arrived (ten seconds at
    // most) and gives back its 'DJqu', the queue that receives the task's end; 0 when none came.
    platform::tasks::QueueId queueOf(const void* record);

private:
    struct Entry {
        int64_t record;
        int64_t queue;
        Message message;
    };
    std::vector<Entry> entries_;
    uint64_t handler_ = 0;
};

// A mono 16-bit track: `silenceFrames` frames of silence, then a cosine tone of
// `amplitude` (full scale 1) at `frequency` Hz up to `totalFrames`.
struct ToneSpec {
    int sampleRate = 44100;
    int silenceFrames = 0;
    int totalFrames = 44100;
    double amplitude = 0.5;
    double frequency = 441.0;
};
std::vector<int16_t> Tone(const ToneSpec& toneSpec);

using testsupport::LimitedDrums;

// A folder of generated tracks for one test.
class Tracks {
public:
    std::filesystem::path wav(const std::string& name, int sampleRate,
                              const std::vector<int16_t>& samples) const;
    std::filesystem::path tone(const std::string& name, const ToneSpec& toneSpec) const;
    // Mono 16-bit, samples in -1 .. 1.
    std::filesystem::path floats(const std::string& name, int sampleRate,
                                 const std::vector<float>& samples) const;
    // Converted with ffmpeg from a WAV of the folder; fails the test when that fails.
    std::filesystem::path convert(const std::filesystem::path& from, const std::string& name,
                                  const std::vector<std::string>& codec) const;
    // An AAC track whose sample description says 'drms', as a protected track's does.
    std::filesystem::path protectedTrack(const ToneSpec& toneSpec) const;
    // A movie file with a video track and no sound.
    std::filesystem::path videoOnly() const;
    const std::filesystem::path& path() const { return dir_.path(); }

private:
    testsupport::TempDir dir_;
};

// Sets the record to load `file` on the null device with no analysis.
void LoadOnNullDevice(Ambiro::SongLoaderData& record, const std::filesystem::path& file);

// Runs the record's task and waits for its termination notice (a minute at most); the
// task's result, or the wait's failure status.
int32_t RunToEnd(Ambiro::SongLoaderData& record);

// Opens a movie of a local file on the null device; 0 on failure (and the test fails).
int32_t OpenMovie(const std::filesystem::path& file);

// True while the movie handle names a live movie.
bool MovieIsLive(int32_t movie);

} // namespace ambirotest
