#include "media/BackgroundRelease.h"

#include "tasks/NormalShare.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace platform::media {

namespace {

// One thread for the whole process, started at the first release. It lives until the
// process ends (never destroyed, so a release during static destruction still finds it);
// what it still holds then is reclaimed with the process.
class Releaser {
public:
    bool start() {
        try {
            tasks::RunAtNormalShare([this] { std::thread([this] { run(); }).detach(); });
            return true;
        } catch (const std::system_error&) {
            return false;
        }
    }

    bool push(std::shared_ptr<void>& memory) {
        {
            std::lock_guard guard(lock_);
            try {
                queue_.push_back(std::move(memory));
            } catch (const std::bad_alloc&) {
                return false;
            }
        }
        changed_.notify_one();
        return true;
    }

private:
    void run() {
        std::unique_lock guard(lock_);
        for (;;) {
            changed_.wait(guard, [this] { return !queue_.empty(); });
            std::shared_ptr<void> memory = std::move(queue_.front());
            queue_.pop_front();
            guard.unlock();
            memory.reset();
            guard.lock();
        }
    }

    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<std::shared_ptr<void>> queue_;
};

Releaser* TheReleaser() {
    static Releaser* const releaser = [] {
        auto* made = new (std::nothrow) Releaser;
        if (made && !made->start()) {
            delete made;
            made = nullptr;
        }
        return made;
    }();
    return releaser;
}

} // namespace

void ReleaseInBackground(std::shared_ptr<void> memory) noexcept {
    if (!memory)
        return;
    if (Releaser* releaser = TheReleaser(); releaser && releaser->push(memory))
        return;
    memory.reset(); // here and now, if nothing else
}

} // namespace platform::media
