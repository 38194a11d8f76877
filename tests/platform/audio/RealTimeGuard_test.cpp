// The real-time guard itself: a render pass that allocates, frees, locks or sleeps fails the
// test it runs in, with the stack; a clean pass, and the same calls outside a pass, do not.
#include "platform/audio/DeviceMixer.h"
#include "support/realtime/RealTimeGuard.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using platform::audio::DeviceMixer;
using platform::audio::RenderPass;
using platform::audio::RenderVoice;

namespace {

// A voice that does `work` in its render pass.
class WorkVoice final : public RenderVoice {
public:
    explicit WorkVoice(std::function<void()> work) : work_(std::move(work)) {}
    void renderAdd(const RenderPass&, float* const*) noexcept override { work_(); }

private:
    std::function<void()> work_;
};

// Through a volatile pointer, so that the compiler cannot leave the allocation out.
void* (*volatile theMalloc)(size_t) = std::malloc;
std::mutex theMutex;

void RenderOnce(std::function<void()> work) {
    DeviceMixer mixer(2, 48000);
    WorkVoice voice(std::move(work));
    ASSERT_TRUE(mixer.attach(&voice));
    std::vector<float> left(64), right(64);
    float* planes[] = {left.data(), right.data()};
    mixer.render(planes, 64);
    mixer.detach(&voice);
}

// What the render pass of a case does (the failure checks cannot see local variables).
std::function<void()> theWork;
void* theHeld = nullptr;
std::vector<int>* volatile theVector = nullptr;

TEST(RealTimeGuard, FailsTheTestOnABreachInARenderPass) {
    struct Case {
        const char* name;
        std::function<void()> work;
        const char* reported;
    };
    const Case cases[] = {
        {"malloc", [] { std::free(theMalloc(100)); }, "allocation"},
        {"operator new", [] { theVector = new std::vector<int>(100); }, "allocation"},
        {"free", [] { std::free(theHeld); }, "free"},
        {"mutex", [] { std::lock_guard lock(theMutex); }, "mutex lock"},
        {"sleep", [] { std::this_thread::sleep_for(std::chrono::microseconds(1)); }, "sleep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!QUENDAL_GUARD_WATCHES_LOCKS && std::string(c.reported) != "allocation" &&
            std::string(c.reported) != "free")
            continue;
        const int64_t before = rtguard::BreachCount();
        theHeld = theMalloc(10);
        theWork = c.work;
        EXPECT_NONFATAL_FAILURE(RenderOnce(theWork), c.reported);
        EXPECT_GT(rtguard::BreachCount(), before);
        if (c.work.target_type() != cases[2].work.target_type())
            std::free(theHeld);
        delete theVector;
        theVector = nullptr;
    }
    theWork = nullptr;
}

TEST(RealTimeGuard, TheReportHoldsTheStack) {
    EXPECT_NONFATAL_FAILURE(RenderOnce([] { std::free(theMalloc(1)); }), "DeviceMixer10renderPass");
}

TEST(RealTimeGuard, ACleanPassAndWorkOutsideAPassPass) {
    const int64_t before = rtguard::BreachCount();
    float sum = 0;
    RenderOnce([&sum] { sum += 1.0f; });
    std::free(theMalloc(100));
    { std::lock_guard lock(theMutex); }
    EXPECT_EQ(sum, 1.0f);
    EXPECT_EQ(rtguard::BreachCount(), before);
}

TEST(RealTimeGuard, AScopeWatchesADirectRender) {
    EXPECT_NONFATAL_FAILURE(
        {
            rtguard::RealTimeScope scope;
            std::free(theMalloc(8));
        },
        "allocation");
}

TEST(RealTimeGuard, WatchesARenderingThread) {
    EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(
        std::thread([] { RenderOnce([] { std::free(theMalloc(8)); }); }).join(), "allocation");
}

} // namespace
