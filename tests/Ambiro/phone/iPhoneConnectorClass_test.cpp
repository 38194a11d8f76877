// The iPhoneConnector class as the program reaches it: libAmbiro.so loaded by the plug-in
// host, members bound by name and declaration, messages on the process's main event queue.
#include "Ambiro/iPhoneConnector/iPhoneConnectorBackgroundThread.h"
#include "ConnectorMessages.h"
#include "PhoneFixtures.h"
#include "phone/PhoneFileService.h"
#include "plugin/PluginHost.h"
#include "tasks/NotificationQueue.h"
#include "tasks/TaskStatus.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using Ambiro::test::ConnectorMessage;
using Ambiro::test::MessageLog;
using platform::FakePhoneBackend;
using platform::PhoneFileService;
using namespace platform::plugin;
namespace tasks = platform::tasks;

namespace {

// Puts a fake phone behind the process-wide file service, then creates the connector through the
// plug-in host. The service is shared with other tests in the process, so the destructor has to
// leave a fresh backend behind.
class ConnectorClassTest : public ::testing::Test {
protected:
    ConnectorClassTest() {
        auto fake =
            Ambiro::test::FakePhoneWithFile(Ambiro::kiPhoneDatabasePath, Ambiro::test::PatternBytes(1500000));
        // The service takes ownership of the backend below; this plain pointer stays for setting
        // delays and reading counters.
        fake_ = fake.get();
        PhoneFileService::Shared().UseBackend(std::move(fake));
        EXPECT_TRUE(host_.load(AMBIRO_LIBRARY_PATH).ok());
        connector_ = std::move(host_.create("iPhoneConnector").value());
    }
    ~ConnectorClassTest() override {
        // The object goes first: its task may still be reading through the backend that the next
        // line replaces.
        connector_.reset();
        PhoneFileService::Shared().UseBackend(std::make_unique<FakePhoneBackend>());
    }

    int32_t Integer(const char* property) const {
        // Both value() and std::get throw on a failed lookup or another type, so a property that
        // is not a 32-bit integer fails the test.
        return std::get<int32_t>(connector_.get(property).value());
    }

    FakePhoneBackend* fake_;
    PluginHost host_;
    PluginObject connector_;
    MessageLog log_{tasks::MainEventQueue()};
};

} // namespace

TEST_F(ConnectorClassTest, BindsItsMembersWithTheirDefaults) {
    for (const char* text :
         {"iPhoneConnector.__init", "iPhoneConnector.__exit", "iPhoneConnector.myParametersRef.Get",
          "iPhoneConnector.iPhoneDevicePtr.Set", "iPhoneConnector.TaskWeight.Get",
          "iPhoneConnector.WhereFrom.Set", "iPhoneConnector.iPhoneAFCConnectionPtr.Get",
          "iPhoneConnector.RunThread() as Integer"})
        EXPECT_TRUE(host_.bind(text).ok()) << text;
    // The record exists as soon as the object does, before any run.
    EXPECT_NE(std::get<int64_t>(connector_.get("myParametersRef").value()), 0);
    EXPECT_FALSE(connector_.set("myParametersRef", int64_t(1)).ok()) << "the program never writes it";
    EXPECT_EQ(Integer("iPhoneDevicePtr"), 0);
    EXPECT_EQ(Integer("TaskWeight"), 100);
    EXPECT_EQ(Integer("WhereFrom"), 0);
    EXPECT_EQ(Integer("iPhoneAFCConnectionPtr"), 0);
    for (const char* property : {"iPhoneDevicePtr", "TaskWeight", "WhereFrom", "iPhoneAFCConnectionPtr"}) {
        // A negative number shows that the sign survives the way through the plug-in interface and
        // back.
        ASSERT_TRUE(connector_.set(property, int32_t(-12345)).ok()) << property;
        EXPECT_EQ(Integer(property), -12345) << property;
    }
}

TEST_F(ConnectorClassTest, FetchesTheDatabaseAndReportsOnTheMainEventQueue) {
    ASSERT_TRUE(
        connector_.set("iPhoneDevicePtr", int32_t(PhoneFileService::Shared().AddDevice("phone-a"))).ok());
    // An arbitrary mark, read again at the end to show that the run leaves it alone.
    ASSERT_TRUE(connector_.set("WhereFrom", int32_t(4)).ok());
    ASSERT_EQ(connector_.call("RunThread() as Integer").value(), Value(tasks::kStatusOK));

    // The program learns the queue from the first message, then waits there for the end.
    while (log_.Posted().empty())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto queue = tasks::QueueId(log_.Posted().front().queue);
    tasks::Notification end;
    // The notification marks the end of the task, so the messages and the buffer are complete when
    // they are read below.
    ASSERT_EQ(tasks::WaitOnQueue(queue, &end, std::chrono::seconds(20)), tasks::kStatusOK);
    EXPECT_EQ(end.param3, 0);

    // Copied before TakeMessages empties the log, since that call returns neither record, copy nor
    // size.
    const auto posted = log_.Posted();
    // An assertion rather than an expectation, because posted[1] is used below and must exist.
    ASSERT_EQ(log_.TakeMessages(), (std::vector<ConnectorMessage>{{1, 1, 0}, {1, 2, 0}}));
    const int64_t record = std::get<int64_t>(connector_.get("myParametersRef").value());
    EXPECT_EQ(posted[1].record, record);
    EXPECT_EQ(end.param1, record);
    // The size bounds the read through the raw pointer below, so a wrong one has to stop the test
    // here.
    ASSERT_EQ(posted[1].size, 1500000);
    // The message carries the buffer's address as an integer. The connector is still alive here,
    // and its data with it.
    const auto* copy = reinterpret_cast<const uint8_t*>(intptr_t(posted[1].copy));
    EXPECT_EQ(std::vector<uint8_t>(copy, copy + posted[1].size), Ambiro::test::PatternBytes(1500000));
    EXPECT_NE(Integer("iPhoneAFCConnectionPtr"), 0);
    EXPECT_EQ(Integer("WhereFrom"), 4);
}

TEST_F(ConnectorClassTest, ReleasingTheObjectWhileItsTaskRunsIsClean) {
    // 1,500,000 bytes in pieces of 4096 take at least 367 reads, about 0.7 seconds at 2 ms each,
    // which leaves time to release the object in the middle.
    fake_->LimitReads(4096);
    fake_->SetReadDelay(std::chrono::milliseconds(2));
    ASSERT_TRUE(
        connector_.set("iPhoneDevicePtr", int32_t(PhoneFileService::Shared().AddDevice("phone-a"))).ok());
    ASSERT_EQ(connector_.call("RunThread() as Integer").value(), Value(tasks::kStatusOK));
    // Waiting for the first read makes sure that the release meets a running copy and not a task
    // that has yet to start.
    while (fake_->Calls(platform::PhoneStep::FileRead) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    connector_.reset();
    EXPECT_EQ(fake_->OpenFiles(), 0);
    // The start message was posted before the release; neither a second stage nor an error may
    // follow it.
    EXPECT_EQ(log_.TakeMessages(), (std::vector<ConnectorMessage>{{1, 1, 0}}));
}
