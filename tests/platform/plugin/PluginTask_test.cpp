// A plug-in object's task reports through the process's one main event queue and ends on
// the object's notification queue, the way the program drives a song loader.
#include "fourcc/FourCC.h"
#include "plugin/PluginHost.h"
#include "tasks/EventQueue.h"
#include "tasks/NotificationQueue.h"
#include "tasks/TaskStatus.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

using platform::FourCC;
using namespace platform::plugin;
namespace tasks = platform::tasks;

TEST(PluginTask, MessagesReachTheMainThreadAndTheEndReachesTheObjectsQueue) {
    PluginHost host;
    ASSERT_TRUE(host.load(TEST_PLUGIN_PATH).ok());
    PluginObject loader = std::move(host.create("TestLoader").value());
    ASSERT_TRUE(loader.set("ChannelIndex", int32_t(3)).ok());
    ASSERT_TRUE(loader.set("FoundBPM", 120.0).ok());
    // This property has no accessors in the test plug-in. It reads the start of the data area,
    // where Construct stored the record's address.
    int64_t record = std::get<int64_t>(loader.get("myParametersRef").value());
    auto queue = tasks::QueueId(std::get<int32_t>(loader.get("NotifyQueue").value()));

    struct Message {
        int64_t record;
        int32_t channel, queue, stage;
        double value;
    };
    std::vector<Message> messages;
    auto handler =
        tasks::MainEventQueue().installHandler(FourCC("TSTH"), FourCC("TStm"), [&](const tasks::Event& e) {
            // Zeroed first, because the results of the get calls are not checked.
            Message m{};
            e.getInt64(FourCC("TSpa"), &m.record);
            e.getInt32(FourCC("TSch"), &m.channel);
            e.getInt32(FourCC("TSqu"), &m.queue);
            e.getInt32(FourCC("TSst"), &m.stage);
            e.getDouble(FourCC("TSvl"), &m.value);
            messages.push_back(m);
            return tasks::kStatusOK;
        });

    ASSERT_EQ(loader.call("RunThread() as Integer").value(), Value(tasks::kStatusOK));
    tasks::Notification end;
    int32_t status = tasks::WaitOnQueue(queue, &end, tasks::kWaitImmediate);
    // Waits at most 1000 times 10 ms, about ten seconds, so a task that never ends fails the test
    // instead of hanging it. A status other than a timeout ends the loop at once.
    for (int polls = 0; status == tasks::kStatusTimeout && polls < 1000; ++polls) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        status = tasks::WaitOnQueue(queue, &end, tasks::kWaitImmediate);
    }
    ASSERT_EQ(status, tasks::kStatusOK);
    // param1 is the address RunThread gave to start, and param3 is the value RunLoader returned.
    EXPECT_EQ(end.param1, record);
    EXPECT_EQ(end.param3, 7);

    // RunLoader posts its three events before it returns, so once the end has arrived they are all
    // waiting here.
    tasks::MainEventQueue().dispatchPending();
    tasks::MainEventQueue().removeHandler(handler);
    ASSERT_EQ(messages.size(), 3u);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(messages[size_t(i)].stage, i + 1);
        EXPECT_EQ(messages[size_t(i)].record, record);
        EXPECT_EQ(messages[size_t(i)].channel, 3);
        EXPECT_EQ(tasks::QueueId(messages[size_t(i)].queue), queue);
        // RunLoader multiplies FoundBPM by the stage: 120, 240, 360.
        EXPECT_EQ(messages[size_t(i)].value, 120.0 * (i + 1));
    }
    // Destroying the object runs Destruct, which deletes the record and the notification queue
    // inside it, so the id stops being valid.
    loader.reset();
    EXPECT_EQ(tasks::WaitOnQueue(queue, nullptr, tasks::kWaitImmediate), tasks::kStatusInvalidId)
        << "the object's queue went with it";
}
