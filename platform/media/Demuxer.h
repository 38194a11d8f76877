#pragma once
// Opens a container with FFmpeg: only the audio containers a music library holds, only
// local files or bytes in memory, never a URL a file names inside itself.
#include "media/ChannelLayout.h"
#include "media/MemoryIO.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct AVFormatContext;

namespace platform::media {

// Where a container's bytes are: a local file, or bytes in memory (a track copied from a
// phone) shared by every reader of them, with a file name whose extension names the format.
struct ContainerData {
    std::string path;
    std::shared_ptr<const std::string> bytes; // set: the data is in memory
    std::string fileNameHint;
};

// One stream of a container as a track sees it.
struct ContainerStream {
    int index = 0;           // FFmpeg's stream index
    uint32_t mediaType = 0;  // 'soun', 'vide', ...
    bool enabled = true;     // the container's own enabled flag where it has one
    uint32_t formatCode = 0; // the sample description's data format: 'mp4a', 'alac', 'drms', ...
    int32_t timeScale = 0;   // media units per second; the sample rate for sound
    int64_t duration = 0;    // media units, as the container says (0: it does not)
    ChannelLayout layout;    // sound only
    bool decodable = false;  // sound that FFmpeg can decode (not protected)
};

class Demuxer {
public:
    // kFileNotFound or kPermissionErr when the file cannot be opened, kNoMovieFound when the
    // data is no container we read, kMemFullErr when FFmpeg runs out of memory. Once
    // `*interrupt` or `*alsoInterrupt` (if given; they must outlive the demuxer) is set,
    // every read fails at once, so that a long read or seek in progress ends (the probe too).
    static int32_t Open(const ContainerData& data, std::unique_ptr<Demuxer>* out,
                        const std::atomic<bool>* interrupt = nullptr,
                        const std::atomic<bool>* alsoInterrupt = nullptr);
    ~Demuxer();
    Demuxer(const Demuxer&) = delete;
    Demuxer& operator=(const Demuxer&) = delete;

    AVFormatContext* context() const { return context_; }
    // From now on only `interrupt` ends reads (the other flag may go before the demuxer).
    void forgetAlsoInterrupt() { interrupts_[1] = nullptr; }
    // Other flags end the reads from now on (a demuxer handed to another owner); before any
    // other thread reads.
    void setInterrupts(const std::atomic<bool>* interrupt, const std::atomic<bool>* alsoInterrupt);
    // The streams that become tracks, in the container's order (cover art is none).
    std::vector<ContainerStream> streams() const;

private:
    Demuxer() = default;

    std::shared_ptr<const std::string> bytes_; // kept while the I/O context reads them
    std::optional<MemoryIO> memory_;
    const std::atomic<bool>* interrupts_[2] = {nullptr, nullptr};
    AVFormatContext* context_ = nullptr;
};

} // namespace platform::media
