#include "bundle/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform::bundle {

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, size_t maxBytes) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer. The kind is then tested on the
    // opened file itself, so nothing can be swapped in between the test and the read.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0)
        return std::nullopt;
    struct stat status {};
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0 ||
        static_cast<uint64_t>(status.st_size) > maxBytes)
        return std::nullopt;
    std::string bytes;
    bytes.resize(static_cast<size_t>(status.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(file.get(), bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break; // the file shrank while being read: what is there is the file
        done += static_cast<size_t>(got);
    }
    bytes.resize(done);
    // A file that grew while being read is refused rather than cut at an arbitrary point.
    char extra = 0;
    if (::read(file.get(), &extra, 1) > 0)
        return std::nullopt;
    return bytes;
}

} // namespace platform::bundle
