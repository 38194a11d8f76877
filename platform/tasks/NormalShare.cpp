/*
 * Runs work on one long-lived thread when the caller is a weighted task, and directly on the
 * caller otherwise. A caller queues a pointer to its job and sleeps; the runner takes jobs in
 * order, runs them one at a time, stores any exception and marks the job done, and the caller then
 * rethrows.
 */
#include "tasks/NormalShare.h"

#include "tasks/Task.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace platform::tasks {

namespace {

// One thread for the whole process, never destroyed: it waits for work while idle.
class NormalShareRunner {
public:
    NormalShareRunner() {
        std::thread([this] { loop(); }).detach();
    }

    void run(const std::function<void()>& work) {
        // The job lives on the caller's stack. That is sound because the wait below ends only
        // after the runner's last write to it.
        Job job{&work};
        std::unique_lock guard(lock_);
        queue_.push_back(&job);
        // Callers and the runner share one condition variable, so waking a single thread could
        // pick another waiting caller instead of the runner.
        changed_.notify_all();
        changed_.wait(guard, [&job] { return job.done; });
        if (job.failure)
            std::rethrow_exception(job.failure);
    }

private:
    struct Job {
        const std::function<void()>* work;
        std::exception_ptr failure;
        bool done = false;
    };

    void loop() {
        std::unique_lock guard(lock_);
        for (;;) {
            changed_.wait(guard, [this] { return !queue_.empty(); });
            Job* job = queue_.front();
            queue_.pop_front();
            // Unlocked while the work runs, so that other callers can queue theirs meanwhile.
            guard.unlock();
            std::exception_ptr failure;
            try {
                (*job->work)();
            } catch (...) {
                failure = std::current_exception();
            }
            guard.lock();
            job->failure = failure;
            job->done = true;
            changed_.notify_all();
        }
    }

    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<Job*> queue_;
};

NormalShareRunner& TheRunner() {
    static NormalShareRunner* const runner = new NormalShareRunner;
    return *runner;
}

} // namespace

void PrepareNormalShare() {
    TheRunner();
}

void RunAtNormalShare(const std::function<void()>& work) {
    if (!CurrentTaskIsWeighted()) {
        work();
        return;
    }
    TheRunner().run(work);
}

} // namespace platform::tasks
