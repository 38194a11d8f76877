/*
 * Pushes raw reports into fake devices and checks what their queues deliver on the main thread. A
 * queued device's reader posts a notice to the main event queue; once that is dispatched, Drain
 * empties the device's queue into calls, which the tests examine. Nothing reaches calls until the
 * main event queue is dispatched, so the tests wait for a condition instead of looking straight
 * after a push.
 */
#include "DispatchUntil.h"
#include "HidFakeFixture.h"

#include "hid/HidStatus.h"
#include "support/WaitUntil.h"
#include "tasks/EventQueue.h"

#include <chrono>
#include <thread>

using namespace platform::hid;
using hidtest::DispatchUntil;

namespace {

struct Call {
    int64_t target;
    int32_t result;
    int64_t refcon;
    int64_t sender;
    std::vector<HidEventRecord> events;
    std::vector<std::vector<uint8_t>> longValues;
};
std::vector<Call> calls; // main thread only

// The queue callback as a controller writes it: drain the queue on the main thread.
void Drain(int64_t target, int32_t result, int64_t refcon, int64_t sender) {
    Call call{target, result, refcon, sender, {}, {}};
    HidEventBytes bytes;
    std::vector<uint8_t> longValue;
    // Reads until the queue is empty, since one callback may stand for several reports. The sender
    // is the device handle, widened to 64 bits for the callback.
    while (HIDGetEvent(int32_t(sender), bytes, &longValue)) {
        call.events.push_back(DecodeHidEventRecord(bytes));
        call.longValues.push_back(longValue);
    }
    calls.push_back(std::move(call));
}

class HidQueues : public hidtest::FakeHidList {
protected:
    void SetUp() override {
        // The base comes first: it builds the device list that djDevice_ is taken from.
        FakeHidList::SetUp();
        calls.clear();
        ASSERT_EQ(HIDQueueDevice(djDevice_), kHidSuccess);
        ASSERT_EQ(HIDSetQueueCallback(djDevice_, Drain, djDevice_, 99), kHidSuccess);
    }
    void TearDown() override {
        FakeHidList::TearDown();
        // Runs whatever is still posted, so that no notice from this test is dispatched during the
        // next one.
        platform::tasks::MainEventQueue().dispatchPending();
    }
    // Sums over all calls because the split of events between callbacks depends on timing: three
    // reports may arrive in one call or in three.
    size_t EventCount() const {
        size_t count = 0;
        for (const auto& call : calls)
            count += call.events.size();
        return count;
    }
};

TEST_F(HidQueues, InputReportsReachTheCallbackOnTheMainThreadAsElementEvents) {
    const auto mainThread = std::this_thread::get_id();
    dj_->PushInput({0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00}); // button 1, jog 1 +5
    dj_->PushInput({0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00}); // the jog again, the button held
    dj_->PushInput({0x01, 0x00, 0x00, 0x34, 0x02, 0x00, 0x00, 0x00}); // button up, fader 1 at 0x234
    ASSERT_TRUE(DispatchUntil([&] { return EventCount() == 5; }));
    EXPECT_EQ(std::this_thread::get_id(), mainThread);
    const Call& first = calls.front();
    EXPECT_EQ(first.target, djDevice_);
    EXPECT_EQ(first.result, kHidSuccess);
    EXPECT_EQ(first.refcon, 99);
    EXPECT_EQ(first.sender, djDevice_);
    std::vector<std::pair<int32_t, int32_t>> got;
    uint64_t lastTime = 0;
    for (const auto& call : calls)
        for (const auto& event : call.events) {
            got.push_back({event.cookie, event.value});
            EXPECT_GE(event.timeStampNs, lastTime);
            EXPECT_NE(event.timeStampNs, 0u);
            lastTime = event.timeStampNs;
            EXPECT_EQ(event.longValueSize, 0u);
        }
    // The second report adds only {20, 5}: the held button has not changed, while a relative jog
    // reports again whenever it is not 0. In the third, the jog's 0 makes no event, and bytes 0x34
    // 0x02 give the 12-bit fader 0x234.
    const std::vector<std::pair<int32_t, int32_t>> expected = {{2, 1}, {20, 5}, {20, 5}, {2, 0}, {18, 0x234}};
    EXPECT_EQ(got, expected);
    EXPECT_EQ(HIDGetElementValue(djDevice_, ElementByCookie(djDevice_, 18)), 0x234)
        << "an input element reads the last report's value";
    HidEventBytes bytes;
    EXPECT_FALSE(HIDGetEvent(djDevice_, bytes));
    EXPECT_FALSE(HIDGetEvent(0, bytes));
}

TEST_F(HidQueues, NoCallbackRunsAfterTheQueueIsStopped) {
    const struct {
        const char* name;
        void (*stop)(int32_t device);
    } stops[] = {
        {"dequeue", [](int32_t device) { EXPECT_EQ(HIDDequeueDevice(device), kHidSuccess); }},
        {"release all queues", [](int32_t) { HIDReleaseAllDeviceQueues(); }},
        {"release the list", [](int32_t) { HIDReleaseDeviceList(); }},
    };
    for (const auto& stop : stops) {
        SCOPED_TRACE(stop.name);
        // Built anew in each round, because the last way of stopping releases the list and a
        // handle must come from the current one.
        ASSERT_EQ(HIDBuildDeviceList(0, 0), 1);
        const int32_t device = HIDGetFirstDevice();
        ASSERT_EQ(HIDQueueDevice(device), kHidSuccess);
        ASSERT_EQ(HIDSetQueueCallback(device, Drain, device, 0), kHidSuccess);
        // Empties the main queue first, so that a pending count above 0 can only come from the
        // report pushed below.
        platform::tasks::MainEventQueue().dispatchPending();
        calls.clear();
        dj_->PushInput({0x01, 0x01, 0, 0, 0, 0, 0, 0});
        // The reader has posted its notice: the callback is due but has not run.
        ASSERT_TRUE(testsupport::WaitUntil(
            [] { return platform::tasks::MainEventQueue().pendingCount() > 0; }, std::chrono::seconds(20)));
        stop.stop(device);
        platform::tasks::MainEventQueue().dispatchPending();
        EXPECT_TRUE(calls.empty());
    }
}

TEST_F(HidQueues, RequeuedDeviceReadsAgain) {
    ASSERT_EQ(HIDDequeueDevice(djDevice_), kHidSuccess);
    EXPECT_EQ(HIDDequeueDevice(djDevice_), kHidErrNotQueued);
    ASSERT_EQ(HIDQueueDevice(djDevice_), kHidSuccess);
    // Bit 7 of the second button byte is button 16; buttons start at cookie 2, so it is cookie 17.
    // The callback from SetUp is not set again and must outlive the dequeue.
    dj_->PushInput({0x01, 0x00, 0x80, 0, 0, 0, 0, 0});
    ASSERT_TRUE(DispatchUntil([&] { return EventCount() == 1; }));
    EXPECT_EQ(calls.back().events.front().cookie, 17);
}

TEST_F(HidQueues, AnUnpluggedDeviceEndsItsReaderAndAnswersAnError) {
    dj_->Unplug();
    // Waits for a call, not an event: the unplugging is told through the callback's result.
    ASSERT_TRUE(DispatchUntil([&] { return !calls.empty(); }));
    EXPECT_EQ(calls.back().result, kHidErrDeviceGone);
    EXPECT_EQ(HIDSetReport(djDevice_, kReportTypeOutput, 2, std::vector<uint8_t>{1}), kHidErrDeviceGone);
    HidEventRecord record;
    record.value = 1;
    EXPECT_EQ(HIDSetElementValue(djDevice_, ElementByCookie(djDevice_, 22), record), kHidErrDeviceGone);
    // Still queued here, yet the answer is that the device is gone; the dequeue below must succeed
    // all the same.
    EXPECT_EQ(HIDQueueDevice(djDevice_), kHidErrDeviceGone);
    ASSERT_EQ(HIDDequeueDevice(djDevice_), kHidSuccess) << "the ended reader is joined";
    EXPECT_EQ(HIDQueueDevice(djDevice_), kHidErrDeviceGone);
}

TEST_F(HidQueues, EventsBeforeTheCallbackWaitForIt) {
    ASSERT_EQ(HIDQueueDevice(keyboardDevice_), kHidSuccess);
    // This descriptor has no report IDs, so the first byte is already the modifiers: left shift
    // and one key slot make the two events expected below.
    keyboard_->PushInput({0x02, 0, 0x04, 0, 0, 0, 0, 0});
    // Once decoded, the events wait in the queue until a callback is set.
    ASSERT_TRUE(DispatchUntil(
        [&] { return HIDGetElementValue(keyboardDevice_, ElementByCookie(keyboardDevice_, 15)) == 4; }));
    EXPECT_TRUE(calls.empty());
    calls.clear();
    // No further report is pushed, so setting the callback must itself announce the events already
    // waiting.
    ASSERT_EQ(HIDSetQueueCallback(keyboardDevice_, Drain, keyboardDevice_, 0), kHidSuccess);
    ASSERT_TRUE(DispatchUntil([&] { return EventCount() == 2; }));
    EXPECT_EQ(calls.back().sender, keyboardDevice_);
    HidEventBytes bytes;
    EXPECT_FALSE(HIDGetEvent(keyboardDevice_, bytes));
}

} // namespace
