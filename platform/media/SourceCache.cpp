#include "media/SourceCache.h"

#include "media/Demuxer.h"
#include "media/StreamedSound.h"
#include "platform/audio/Status.h"

#include <cerrno>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace platform::media {

namespace {

struct Cache {
    std::mutex lock;
    std::map<std::string, std::weak_ptr<const TrackSource>> entries;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

int32_t StatusOfErrno(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
        return status::kFileNotFound;
    case EACCES:
    case EPERM:
        return status::kPermissionErr;
    default:
        return status::kIOErr;
    }
}

int32_t FileKey(const std::string& path, std::string* key) {
    char* resolved = realpath(path.c_str(), nullptr);
    if (!resolved)
        return StatusOfErrno(errno);
    const std::string canonical = resolved;
    free(resolved);
    struct stat info {};
    if (stat(canonical.c_str(), &info) != 0)
        return StatusOfErrno(errno);
    if (!S_ISREG(info.st_mode))
        return status::kNoMovieFound;
    *key = "file:" + std::to_string(info.st_size) + ":" + std::to_string(info.st_mtim.tv_sec) + "." +
           std::to_string(info.st_mtim.tv_nsec) + ":" + canonical;
    return status::kNoErr;
}

std::string MemoryKey(const DataRef& ref) {
    const std::string_view bytes(reinterpret_cast<const char*>(ref.bytes), ref.size);
    return "memory:" + std::to_string(ref.size) + ":" + std::to_string(std::hash<std::string_view>{}(bytes)) +
           ":" + ref.fileNameHint;
}

int32_t OpenContainer(const DataRef& ref, const std::atomic<bool>* cancel, TrackSource* out) {
    ContainerData data;
    if (ref.kind == DataRef::Kind::File)
        data.path = ref.path;
    else
        data.bytes = std::make_shared<const std::string>(reinterpret_cast<const char*>(ref.bytes), ref.size);
    data.fileNameHint = ref.fileNameHint;
    std::unique_ptr<Demuxer> demuxer;
    if (const int32_t err = Demuxer::Open(data, &demuxer, cancel))
        return cancel && cancel->load() ? status::kIOErr : err;
    for (const ContainerStream& stream : demuxer->streams()) {
        TrackStream entry;
        entry.mediaType = stream.mediaType;
        entry.enabled = stream.enabled;
        entry.formatCode = stream.formatCode;
        entry.timeScale = stream.timeScale;
        entry.duration = stream.duration;
        entry.layout = stream.layout;
        if (stream.decodable) {
            // The first sound stream reads with the demuxer that found it (a one-hour M4A's
            // sample tables take tens of milliseconds to parse); any other opens its own.
            std::shared_ptr<const StreamedSound> sound;
            if (const int32_t err =
                    StreamedSound::Open(data, stream.index, cancel, &sound, std::move(demuxer)))
                return err;
            entry.timeScale = sound->sampleRate();
            entry.duration = sound->frames(); // exact: the container's figure may be short
            // The track's layout is that of the channels the sound delivers (a wider source is
            // folded to stereo as it is decoded): the EQ, the meters and every other reader of
            // the layout get what they are given.
            if (ChannelCount(entry.layout) != uint32_t(sound->channels()))
                entry.layout = LayoutForChannels(uint32_t(sound->channels()), 0);
            entry.sound = std::move(sound);
        }
        out->streams.push_back(std::move(entry));
    }
    return status::kNoErr;
}

std::shared_ptr<const TrackSource> Lookup(const std::string& key) {
    auto& cache = TheCache();
    std::lock_guard guard(cache.lock);
    const auto it = cache.entries.find(key);
    return it == cache.entries.end() ? nullptr : it->second.lock();
}

// Stores a fresh decode unless another thread stored the same data meanwhile, in which
// case that one wins so that both movies share it.
std::shared_ptr<const TrackSource> Store(const std::string& key, std::shared_ptr<const TrackSource> fresh) {
    auto& cache = TheCache();
    std::lock_guard guard(cache.lock);
    for (auto it = cache.entries.begin(); it != cache.entries.end();)
        it = it->second.expired() ? cache.entries.erase(it) : std::next(it);
    auto& slot = cache.entries[key];
    if (auto existing = slot.lock())
        return existing;
    slot = fresh;
    return fresh;
}

} // namespace

int32_t OpenSource(const DataRef& ref, const std::atomic<bool>* cancel,
                   std::shared_ptr<const TrackSource>* out) {
    if (!out)
        return status::kParamErr;
    if (ref.kind == DataRef::Kind::Memory && (!ref.bytes || ref.size == 0))
        return status::kParamErr;
    std::string key;
    if (ref.kind == DataRef::Kind::File) {
        if (const int32_t err = FileKey(ref.path, &key))
            return err;
    } else {
        key = MemoryKey(ref);
    }
    if (auto cached = Lookup(key)) {
        *out = std::move(cached);
        return status::kNoErr;
    }
    auto fresh = std::make_shared<TrackSource>();
    if (const int32_t err = OpenContainer(ref, cancel, fresh.get()))
        return err;
    *out = Store(key, std::move(fresh));
    return status::kNoErr;
}

} // namespace platform::media
