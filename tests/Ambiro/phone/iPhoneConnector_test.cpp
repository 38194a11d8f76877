/*
 * Runs the connector's background task against a fake phone and checks what the program would see
 * of it: the messages on the event queue, the closing notification on the record's own queue, and
 * the record's buffer and connection. Most tests prepare the fake, call Run, then compare the
 * whole message list, so an extra or reordered message fails too. Further tests cover cancelling,
 * a real backend without its daemon, and exceptions thrown inside the task.
 */
#include "Ambiro/AmbiroStatus.h"
#include "Ambiro/TaskExceptions.h"
#include "Ambiro/iPhoneConnector/iPhoneConnectorBackgroundThread.h"
#include "Ambiro/iPhoneConnector/iPhoneConnectorData.h"
#include "Ambiro/iPhoneConnector/iPhoneConnectorSendMessages.h"
#include "Ambiro/iPhoneSupport.h"
#include "ConnectorMessages.h"
#include "PhoneFixtures.h"
#include "phone/ImobiledeviceBackend.h"
#include "platform/audio/Status.h"
#include "tasks/TaskStatus.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

using namespace Ambiro;
using Ambiro::test::ConnectorMessage;
using Ambiro::test::MessageLog;
using Ambiro::test::PatternBytes;
using platform::FakePhoneBackend;
using platform::PhoneStep;
namespace tasks = platform::tasks;

namespace {

constexpr int32_t kStage = kiPhoneConnectorMessage_Stage;
constexpr int32_t kFatal = kiPhoneConnectorMessage_FatalError;
constexpr int32_t kNonFatal = kiPhoneConnectorMessage_NonFatalError;
// A run without errors posts exactly these two messages: the first before the phone is reached,
// the second once the database has been copied.
const ConnectorMessage kStarted{kStage, 1, 0};
const ConnectorMessage kRead{kStage, 2, 0};

// Gives each test a service with one fake phone and a record ready to run. Tests that need several
// runs replace record_ and set its device again, because a record runs only once.
class ConnectorTest : public ::testing::Test {
protected:
    ConnectorTest() {
        auto fake = test::FakePhoneWithFile(kiPhoneDatabasePath, PatternBytes(2500000));
        // Taken before the move, as the service owns the backend from then on.
        fake_ = fake.get();
        service_ = std::make_unique<platform::PhoneFileService>(std::move(fake));
        record_ = std::make_unique<iPhoneConnectorData>(*service_, queue_);
        record_->iPhoneDevicePtr = service_->AddDevice("phone-a");
    }

    // Runs the task to its end; its result.
    int32_t Run() {
        // 77 is an arbitrary value that must come back as the notification's param2; param1 names
        // the record and param3 holds the task's result.
        EXPECT_EQ(record_->RunThread(77), tasks::kStatusOK);
        tasks::Notification end;
        EXPECT_EQ(tasks::WaitOnQueue(record_->NotifyQueue(), &end, std::chrono::seconds(20)),
                  tasks::kStatusOK);
        EXPECT_EQ(end.param1, int64_t(reinterpret_cast<intptr_t>(record_.get())));
        EXPECT_EQ(end.param2, 77);
        return int32_t(end.param3);
    }

    // Declaration order matters: members are destroyed in reverse, so the record, whose task uses
    // the service and the queue, goes before both.
    tasks::EventQueue queue_;
    MessageLog log_{queue_};
    FakePhoneBackend* fake_;
    std::unique_ptr<platform::PhoneFileService> service_;
    std::unique_ptr<iPhoneConnectorData> record_;
};

} // namespace

TEST_F(ConnectorTest, ReachesThePhoneAndCopiesItsDatabaseWhole) {
    fake_->LimitReads(300000); // a read delivers less than asked: the copy goes on
    ASSERT_EQ(Run(), 0);
    // Keeps the full parameters, as TakeMessages returns only part of each message and clears the
    // log.
    const auto posted = log_.Posted();
    ASSERT_EQ(log_.TakeMessages(), (std::vector<ConnectorMessage>{kStarted, kRead}));
    EXPECT_EQ(record_->DatabaseBuffer(), PatternBytes(2500000));
    // The message points into the record's own buffer, so the address is good only while the
    // record keeps that buffer.
    EXPECT_EQ(posted[1].copy, int64_t(reinterpret_cast<intptr_t>(record_->DatabaseBuffer().data())));
    EXPECT_EQ(posted[1].size, 2500000);
    // Nothing has been read when the first message goes out, so it carries no address and no size.
    EXPECT_EQ(posted[0].copy, 0);
    EXPECT_EQ(posted[0].size, 0);
    for (const auto& message : posted) {
        EXPECT_EQ(message.record, int64_t(reinterpret_cast<intptr_t>(record_.get())));
        EXPECT_EQ(uint32_t(message.device), record_->iPhoneDevicePtr);
        EXPECT_EQ(message.queue, int64_t(record_->NotifyQueue()));
    }
    EXPECT_NE(record_->iPhoneAFCConnectionPtr, 0u) << "the connection the task opened is the program's";
    EXPECT_EQ(fake_->OpenConnections(), 1);
    EXPECT_EQ(fake_->OpenFiles(), 0);
    EXPECT_EQ(fake_->OpenInfos(), 0);
}

TEST_F(ConnectorTest, UsesTheProgramsConnectionWithoutTouchingTheDevice) {
    // The helper calls each connection step once, so the counts of 1 below mean that the task
    // added none.
    const uint32_t connection = test::OpenConnectionToPhone(*service_);
    record_->iPhoneAFCConnectionPtr = connection;
    record_->TaskWeight = 1; // stored only
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(log_.TakeMessages(), (std::vector<ConnectorMessage>{kStarted, kRead}));
    for (PhoneStep step : {PhoneStep::Connect, PhoneStep::ValidatePairing, PhoneStep::StartSession,
                           PhoneStep::StartService, PhoneStep::OpenConnection})
        EXPECT_EQ(fake_->Calls(step), 1) << "only the test's own call, step " << int(step);
    EXPECT_EQ(record_->iPhoneAFCConnectionPtr, connection);
}

TEST_F(ConnectorTest, EachFailingStepSendsItsFatalErrorLast) {
    // Each row lets some calls of a step succeed, then makes it fail. FileInfoOpen appears twice
    // because the size is looked up before and after the copy, and both failures report 6; the
    // FileRead row fails in the middle of the copy.
    const struct {
        PhoneStep step;
        int successes; // calls of the step that succeed first
        int32_t fatal;
    } cases[] = {
        {PhoneStep::Connect, 0, 1},      {PhoneStep::ValidatePairing, 0, 2}, {PhoneStep::StartSession, 0, 3},
        {PhoneStep::StartService, 0, 4}, {PhoneStep::OpenConnection, 0, 5},  {PhoneStep::FileInfoOpen, 0, 6},
        {PhoneStep::FileInfoOpen, 1, 6}, // the size lookup after the copy
        {PhoneStep::KeyValueRead, 0, 7}, {PhoneStep::FileOpen, 0, 9},        {PhoneStep::FileRead, 1, 11},
    };
    // Lowered before each use, so the ten rows get -7001 to -7010 and a status left over from an
    // earlier row cannot pass.
    int32_t status = -7000;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "step " << int(c.step) << " after " << c.successes);
        log_.TakeMessages();
        record_ = std::make_unique<iPhoneConnectorData>(*service_, queue_);
        record_->iPhoneDevicePtr = service_->AddDevice("phone-a");
        fake_->FailStep(c.step, --status, c.successes);
        EXPECT_EQ(Run(), status);
        // Clears the failure, or the next row would stop at this step instead of its own.
        fake_->FailStep(c.step, 0);
        const auto messages = log_.TakeMessages();
        // Guards the call to back() below; the exact count is checked after it.
        ASSERT_GE(messages.size(), 2u);
        EXPECT_EQ(messages.back(), (ConnectorMessage{kFatal, c.fatal, status}));
        EXPECT_EQ(messages.size(), 2u);
        EXPECT_EQ(fake_->OpenFiles(), 0);
        EXPECT_EQ(fake_->OpenInfos(), 0);
    }
}

TEST_F(ConnectorTest, FailedClosesAreReportedAndTheCopyGoesOn) {
    fake_->FailStep(PhoneStep::KeyValueClose, -7101);
    fake_->FailStep(PhoneStep::FileClose, -7102);
    ASSERT_EQ(Run(), 0);
    // The info list is closed twice, after each size lookup, and the file once in between, which
    // gives the order 1, 2, 1. The failures change neither the result nor the copied bytes.
    EXPECT_EQ(log_.TakeMessages(),
              (std::vector<ConnectorMessage>{
                  kStarted, {kNonFatal, 1, -7101}, {kNonFatal, 2, -7102}, {kNonFatal, 1, -7101}, kRead}));
    EXPECT_EQ(record_->DatabaseBuffer(), PatternBytes(2500000));
}

TEST_F(ConnectorTest, UnusableSizesEndWithTheirFatalErrorAnd999) {
    const struct {
        const char* name;
        // Without a value the pair is left out of the file's info altogether.
        std::optional<std::string> sizeText;
        // The fatal error 8 carries this status, so it is 0 when the close succeeded and -7201
        // when it failed. The task's result is kiPhoneFileError in either case.
        int32_t closeStatus;
        std::vector<ConnectorMessage> messages;
    } cases[] = {
        {"no st_size pair", std::nullopt, 0, {kStarted, {kFatal, 8, 0}}},
        {"st_size 0", "0", 0, {kStarted, {kFatal, 8, 0}}},
        {"st_size 0 and a failed close", "0", -7201, {kStarted, {kNonFatal, 1, -7201}, {kFatal, 8, -7201}}},
        // Read as 32 bits this would be 2,500,000: a copy of the wrong size would pass.
        {"st_size beyond 32 bits", "4297467296", 0, {kStarted, {kFatal, 10, 999}}},
        {"st_size above 1 GiB", "1073741825", 0, {kStarted, {kFatal, 10, 999}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        record_ = std::make_unique<iPhoneConnectorData>(*service_, queue_);
        record_->iPhoneDevicePtr = service_->AddDevice("phone-a");
        fake_->SetReportedSize(kiPhoneDatabasePath, c.sizeText);
        fake_->FailStep(PhoneStep::KeyValueClose, c.closeStatus);
        // The fake's counters keep running through all rows, so each row compares with the count
        // before its own run.
        const int closes = fake_->Calls(PhoneStep::KeyValueClose);
        EXPECT_EQ(Run(), kiPhoneFileError);
        EXPECT_EQ(log_.TakeMessages(), c.messages);
        EXPECT_EQ(fake_->Calls(PhoneStep::KeyValueClose), closes + 1) << "the list is closed once";
        fake_->FailStep(PhoneStep::KeyValueClose, 0);
    }
    // Checked once for all rows: every one of these sizes is refused before the file is opened.
    EXPECT_EQ(fake_->Calls(PhoneStep::FileOpen), 0);
}

TEST_F(ConnectorTest, ADatabaseThatChangesSizeWhileReadEndsWith999) {
    const struct {
        const char* name;
        size_t newSize;
    } cases[] = {{"grows", 2600000}, {"shrinks", 1500000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        record_ = std::make_unique<iPhoneConnectorData>(*service_, queue_);
        record_->iPhoneDevicePtr = service_->AddDevice("phone-a");
        // Restores the starting contents, which the previous row has replaced during its run.
        fake_->SetFile(kiPhoneDatabasePath, PatternBytes(2500000));
        // The first read still sees the old file. The new one differs in length and, through seed
        // 4, in its bytes; the error is expected whether it is longer or shorter.
        fake_->ChangeAfterReads(kiPhoneDatabasePath, 1, PatternBytes(c.newSize, 4));
        EXPECT_EQ(Run(), kiPhoneFileError);
        EXPECT_EQ(log_.TakeMessages(), (std::vector<ConnectorMessage>{kStarted, {kFatal, 12, 999}}));
        EXPECT_EQ(fake_->OpenFiles(), 0);
    }
}

TEST_F(ConnectorTest, DestroyingTheRecordCancelsAndWaitsForItsTask) {
    // 2,500,000 bytes in pieces of 4096 need at least 611 reads.
    fake_->LimitReads(4096);
    fake_->SetReadDelay(std::chrono::milliseconds(2)); // the whole copy would take over a second
    ASSERT_EQ(record_->RunThread(0), tasks::kStatusOK);
    // Saved now because the record that could tell it is gone after the reset.
    const tasks::QueueId queue = record_->NotifyQueue();
    // The copy must be under way, or the test would only cancel a task that had not reached the
    // file.
    while (fake_->Calls(PhoneStep::FileRead) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto start = std::chrono::steady_clock::now();
    // Returns only when the task has ended, so the counters read below no longer change.
    record_.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    // The record's queue is deleted with it, and a program still holding the id gets an error
    // instead of a wait.
    EXPECT_EQ(tasks::WaitOnQueue(queue, nullptr, tasks::kWaitImmediate), tasks::kStatusInvalidId);
    EXPECT_EQ(log_.TakeMessages(), (std::vector<ConnectorMessage>{kStarted}))
        << "no message after cancelling";
    // Well below the 611 reads of a whole copy, so the task stopped early and did not just finish
    // quickly.
    EXPECT_LT(fake_->Calls(PhoneStep::FileRead), 100);
    EXPECT_EQ(fake_->OpenFiles(), 0);
    EXPECT_EQ(fake_->OpenConnections(), 0) << "a connection no one can keep is closed";
}

TEST_F(ConnectorTest, DestroyingARecordThatNeverRanIsClean) {
    // There is no task to cancel or wait for, and the destructor posts nothing of its own.
    record_.reset();
    EXPECT_TRUE(log_.TakeMessages().empty());
}

TEST_F(ConnectorTest, RunsOnlyOnce) {
    ASSERT_EQ(Run(), 0);
    // The first task has already ended, yet the record still refuses with the running status: it
    // cannot be used again.
    EXPECT_EQ(record_->RunThread(0), tasks::kStatusTaskRunning);
}

// With no USB mux daemon to ask, as on a build machine, the first step fails at once.
TEST(ConnectorOnRealPhones, FailsAtConnectingWithoutTheUsbMuxDaemon) {
    // Points the USB library at a socket that does not exist, so a daemon running on the test
    // machine is not found either. It is set before the backend is made.
    ASSERT_EQ(setenv("USBMUXD_SOCKET_ADDRESS", "UNIX:/nonexistent/quendal-test/usbmuxd", 1), 0);
    platform::PhoneFileService service(platform::MakeImobiledeviceBackend());
    tasks::EventQueue queue;
    MessageLog log(queue);
    {
        // The inner scope ends the record before the messages are read, so the list below also
        // covers its destruction.
        iPhoneConnectorData record(service, queue);
        record.iPhoneDevicePtr = service.AddDevice("");
        const auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(record.RunThread(0), tasks::kStatusOK);
        tasks::Notification end;
        ASSERT_EQ(tasks::WaitOnQueue(record.NotifyQueue(), &end, std::chrono::seconds(10)), tasks::kStatusOK);
        // Much shorter than the wait's own limit: the failure has to come at once and not after a
        // timeout.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        EXPECT_EQ(end.param3, platform::kPhoneErrNoDevice);
    }
    EXPECT_EQ(log.TakeMessages(),
              (std::vector<ConnectorMessage>{kStarted, {kFatal, 1, platform::kPhoneErrNoDevice}}));
    // The variable belongs to the whole process and would otherwise affect tests that run later.
    unsetenv("USBMUXD_SOCKET_ADDRESS");
}

// A phone whose connection throws, as an allocation deep inside a library may.
class ThrowingPhone : public FakePhoneBackend {
public:
    explicit ThrowingPhone(std::exception_ptr error) : error_(std::move(error)) {}
    int32_t Connect(const std::string&, std::unique_ptr<platform::PhoneLink>&) override {
        // Connect is the first step of a task without a connection, so the exception leaves the
        // backend before any other step is called.
        std::rethrow_exception(error_);
    }

private:
    // Holds the exception with its original type, which the task's handling may depend on.
    std::exception_ptr error_;
};

TEST(ConnectorExceptions, AnExceptionEndsTheTaskWithTheFatalErrorAsItsLastMessage) {
    // Each entry pairs an exception with the status code that the task must turn it into.
    for (const auto& c : ambirotest::TaskExceptions()) {
        SCOPED_TRACE(c.code);
        platform::PhoneFileService service(std::make_unique<ThrowingPhone>(c.error));
        tasks::EventQueue queue;
        MessageLog log(queue);
        iPhoneConnectorData record(service, queue);
        record.iPhoneDevicePtr = service.AddDevice("");
        ASSERT_EQ(record.RunThread(0), tasks::kStatusOK);
        tasks::Notification end;
        ASSERT_EQ(tasks::WaitOnQueue(record.NotifyQueue(), &end, std::chrono::seconds(10)), tasks::kStatusOK);
        // The same code is expected twice, as the task's result here and as the status of the
        // fatal message below. The notification still arrives, so a program waiting on the queue
        // is not left hanging.
        EXPECT_EQ(end.param3, c.code);
        EXPECT_EQ(log.TakeMessages(), (std::vector<ConnectorMessage>{
                                          kStarted, {kFatal, iPhoneConnectorFatal::kUnexpected, c.code}}));
    }
}
