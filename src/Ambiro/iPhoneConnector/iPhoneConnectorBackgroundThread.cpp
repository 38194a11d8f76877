#include "Ambiro/iPhoneConnector/iPhoneConnectorBackgroundThread.h"

#include "Ambiro/AmbiroStatus.h"
#include "Ambiro/iPhoneConnector/iPhoneConnectorData.h"
#include "Ambiro/iPhoneConnector/iPhoneConnectorSendMessages.h"
#include "Ambiro/iPhoneSupport.h"
#include "phone/PhoneFileSize.h"

#include <new>
#include <optional>

namespace Ambiro {

namespace {

using platform::PhoneFileService;
namespace Fatal = iPhoneConnectorFatal;

// The steps that reach a connected phone's file service, in order, and the fatal error a
// failure of each sends.
struct DeviceStep {
    int32_t (PhoneFileService::*call)(uint32_t device);
    uint32_t fatal;
};
constexpr DeviceStep kDeviceSteps[] = {
    {&PhoneFileService::Connect, Fatal::kConnect},
    {&PhoneFileService::ValidatePairing, Fatal::kValidatePairing},
    {&PhoneFileService::StartSession, Fatal::kStartSession},
    {&PhoneFileService::StartService, Fatal::kStartService},
};

} // namespace

class iPhoneConnectorTask {
public:
    iPhoneConnectorTask(iPhoneConnectorData& record, uint32_t device)
        : record_(record), device_(device), service_(record.Service()) {}

    // An exception ends the task with fatal 13 as its last message, so that the program
    // never waits for a copy that will not end.
    int32_t Run() {
        int32_t result = 0;
        try {
            result = Steps();
        } catch (...) {
            const int32_t err = TaskExceptionError(std::current_exception());
            result = Cancelled() ? kiPhoneCopyCancelled : SendUnexpected(err);
        }
        if (result == kiPhoneCopyCancelled && openedConnection_)
            service_.CloseConnection(connection_);
        return result;
    }

private:
    // The task's result once it has to end; empty while it goes on.
    using End = std::optional<int32_t>;

    int32_t Steps() {
        Send(kiPhoneConnectorMessage_Stage, iPhoneConnectorStage::kTaskStarted);
        uint64_t size = 0;
        uint64_t sizeAfter = 0;
        if (const End end = ReachConnection())
            return *end;
        if (const End end = LookUpSize(size))
            return *end;
        if (const End end = CopyDatabase(size))
            return *end;
        // A file rewritten while it was read may have the old size's worth of mixed bytes.
        if (const End end = LookUpSize(sizeAfter))
            return *end;
        const std::vector<uint8_t>& copy = record_.databaseBuffer_;
        if (sizeAfter != copy.size())
            return Fail(Fatal::kSizeChanged, kiPhoneFileError, kiPhoneFileError);
        Send(kiPhoneConnectorMessage_Stage, iPhoneConnectorStage::kDatabaseRead, copy.data(),
             uint32_t(copy.size()));
        return 0;
    }

    End ReachConnection() {
        connection_ = record_.iPhoneAFCConnectionPtr;
        if (connection_ != 0)
            return {};
        for (const DeviceStep& step : kDeviceSteps) {
            if (Cancelled())
                return kiPhoneCopyCancelled;
            if (const int32_t status = (service_.*step.call)(device_))
                return Fail(step.fatal, status, status);
        }
        if (Cancelled())
            return kiPhoneCopyCancelled;
        if (const int32_t status = service_.OpenConnection(device_, connection_))
            return Fail(Fatal::kOpenConnection, status, status);
        // The session stays open and the device connected: the program keeps the connection.
        openedConnection_ = true;
        record_.iPhoneAFCConnectionPtr = connection_;
        return {};
    }

    End LookUpSize(uint64_t& bytes) {
        if (Cancelled())
            return kiPhoneCopyCancelled;
        const auto size = platform::PhoneFileSize::LookUp(service_, connection_, kiPhoneDatabasePath);
        if (size.status != 0)
            return Fail(size.failedStep == platform::PhoneStep::KeyValueRead ? Fatal::kKeyValueRead
                                                                             : Fatal::kFileInfoOpen,
                        size.status, size.status);
        if (size.closeStatus != 0)
            Send(kiPhoneConnectorMessage_NonFatalError, iPhoneConnectorNonFatal::kKeyValueClose, nullptr, 0,
                 size.closeStatus);
        // The message carries the close's status, usually 0; the task still ends in failure.
        if (size.bytes == 0)
            return Fail(Fatal::kNoSize, size.closeStatus, kiPhoneFileError);
        bytes = size.bytes;
        return {};
    }

    End CopyDatabase(uint64_t size) {
        if (size > kMaxiPhoneDatabaseBytes)
            return Fail(Fatal::kNoMemory, kiPhoneFileError, kiPhoneFileError);
        uint32_t file = 0;
        if (const int32_t status = service_.FileOpen(connection_, kiPhoneDatabasePath, file))
            return Fail(Fatal::kFileOpen, status, status);
        if (const End end = ReadOpenFile(file, size)) {
            // The failure is reported already; a fatal error stays the last message.
            service_.FileClose(file);
            return end;
        }
        if (const int32_t status = service_.FileClose(file))
            Send(kiPhoneConnectorMessage_NonFatalError, iPhoneConnectorNonFatal::kFileClose, nullptr, 0,
                 status);
        return {};
    }

    End ReadOpenFile(uint32_t file, uint64_t size) {
        std::vector<uint8_t>& copy = record_.databaseBuffer_;
        try {
            copy.resize(size);
        } catch (const std::bad_alloc&) {
            return Fail(Fatal::kNoMemory, 0, kiPhoneFileError);
        }
        const int32_t status =
            ReadiPhoneFile(service_, file, copy.data(), size, nullptr, &record_.cancelled_);
        if (status == 0)
            return {};
        if (status == kiPhoneCopyCancelled)
            return status;
        // A file that ends before its size shrank while it was read.
        if (status == kiPhoneFileError)
            return Fail(Fatal::kSizeChanged, kiPhoneFileError, kiPhoneFileError);
        return Fail(Fatal::kFileRead, status, status);
    }

    bool Cancelled() const { return record_.cancelled_; }

    int32_t SendUnexpected(int32_t err) {
        try {
            return Fail(Fatal::kUnexpected, err, err);
        } catch (...) {
            // Not even the message could be sent: the task's end notice still tells the owner.
            return err;
        }
    }

    int32_t Fail(uint32_t status, int32_t osStatus, int32_t result) {
        Send(kiPhoneConnectorMessage_FatalError, status, nullptr, 0, osStatus);
        return result;
    }

    void Send(uint32_t type, uint32_t status, const uint8_t* copy = nullptr, uint32_t size = 0,
              int32_t osStatus = 0) {
        SendiPhoneConnectorMessage(record_, device_, type, status, copy, size, osStatus);
    }

    iPhoneConnectorData& record_;
    const uint32_t device_;
    PhoneFileService& service_;
    uint32_t connection_ = 0;
    bool openedConnection_ = false;
};

int32_t iPhoneConnectorRunFunction(iPhoneConnectorData& record, uint32_t device) {
    return iPhoneConnectorTask(record, device).Run();
}

} // namespace Ambiro
