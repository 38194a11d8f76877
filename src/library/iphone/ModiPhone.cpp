/*
 * Keeps the list of attached phones and drives the import of each one's music database. A notice
 * from the phone layer is posted to the event queue and becomes an arrival or a removal on the
 * main thread. An arrival opens the phone's song database and asks the phone to update itself; the
 * phone's StartPhoneFetch calls back into RuniPhoneConnectorThread. The connector's success
 * message hands over a copy of the database, which the phone parses before the connector is let
 * go. The device id ties phones, connectors and messages together.
 */
#include "library/iphone/ModiPhone.h"

#include "core/AppProgressWindow.h"
#include "core/ModLogging.h"
#include "core/ModMsgBox.h"
#include "fourcc/FourCC.h"
#include "library/DeviceDatabaseName.h"
#include "library/database/ModDatabase.h"
#include "library/database/iDatabase.h"
#include "library/iPhoneFileReadLibrary.h"
#include "phone/PhoneFileService.h"
#include "prefs/ModPrefs.h"
#include "roles/library/LibraryBrowser.h"
#include "subsystems/Subsystems.h"
#include "tasks/NotificationQueue.h"
#include "tasks/TaskStatus.h"

#include <chrono>
#include <limits>
#include <utility>
#include <variant>

namespace {

using platform::FourCC;
using platform::tasks::Event;

// The phone connector's messages, as the connector's task posts them.
constexpr uint32_t kConnectorClass = FourCC("iPhC");
constexpr uint32_t kConnectorKind = FourCC("ICtm");
constexpr uint32_t kRecord = FourCC("ICpa");   // Int64: the sending connector's myParametersRef
constexpr uint32_t kDevice = FourCC("ICdv");   // Int32: the phone's device id
constexpr uint32_t kQueue = FourCC("ICqu");    // Int64: the queue that receives the task's end
constexpr uint32_t kType = FourCC("ICty");     // Int32: message type
constexpr uint32_t kStatus = FourCC("ICst");   // Int32: status within the type
constexpr uint32_t kCopy = FourCC("ICvp");     // Int64: address of the database copy
constexpr uint32_t kSize = FourCC("ICsz");     // Int32: its byte size
constexpr uint32_t kOSStatus = FourCC("ICos"); // Int32: the failing call's status

constexpr int32_t kMessageStage = 1;
constexpr int32_t kMessageFatalError = 2;
constexpr int32_t kStageStarted = 1;
constexpr int32_t kStageDatabaseRead = 2;

// A phone attached or detached, posted by the phone layer's thread.
constexpr uint32_t kNoticeClass = FourCC("iPhN");
constexpr uint32_t kNoticeKind = FourCC("PNtc");
constexpr uint32_t kNoticeUdid = FourCC("udid");   // String
constexpr uint32_t kNoticeKindOf = FourCC("PNkd"); // Int32: 1 arrived, 2 removed

constexpr uint32_t kDeviceConnected = 1;
constexpr uint32_t kDeviceDisconnected = 2;

void CloseProgressWindow() {
    AppProgressWindow::Instance()->close();
}

// Through the browser: only an import's end unlocks the tree, so a reload never does.
void ReloadRackSourcesTree() {
    if (LibraryBrowser* browser = Subsystems::Current().libraryBrowser.get())
        browser->LoadAllPlaylists(PlaylistSelection{});
}

// Starts from 0 so that a parameter the event lacks counts as none: callers refuse a sender, copy
// or size of 0.
int32_t Int32Parameter(const Event& event, uint32_t name) {
    int32_t value = 0;
    event.getInt32(name, &value);
    return value;
}

int64_t Int64Parameter(const Event& event, uint32_t name) {
    int64_t value = 0;
    event.getInt64(name, &value);
    return value;
}

// A failed lookup or a value of another type gives T{}: an Int32 property asked for as int64_t
// reads as 0 and is not converted.
template <typename T>
T PropertyOf(const platform::plugin::PluginObject& object, std::string_view property) {
    const auto value = object.get(property);
    const T* held = value.ok() ? std::get_if<T>(&value.value()) : nullptr;
    return held ? *held : T{};
}

// The phone keeps its pointer to the closed database, so code reaching it through the source has
// to check IsOpen.
void CloseDatabase(iBaseLibrary& phone) {
    const std::shared_ptr<iDatabase>& database = phone.SongDatabase();
    if (database && database->IsOpen())
        database->Close();
}

} // namespace

ModiPhone::ModiPhone()
    : ModiPhone(Links{&platform::PhoneFileService::Shared(), &platform::tasks::MainEventQueue(),
                      std::make_shared<iPhoneConnectorFactory>(), ReloadRackSourcesTree}) {}

ModiPhone::ModiPhone(Links links) : links_(std::move(links)) {}

ModiPhone::~ModiPhone() {
    // Clearing joins the connectors' tasks, so it comes before the handlers that capture this
    // object are removed.
    iPhoneConnectors_.clear();
    UnregisterFromiPhoneNotifications();
    if (messageHandler_ != 0)
        links_.events->removeHandler(messageHandler_);
    // Other owners can keep a phone alive longer than this object. With Discovery cleared, its
    // StartPhoneFetch closes the progress window and does not call back here.
    for (const auto& listed : connectediPhones_)
        static_cast<iPhoneFileReadLibrary&>(*listed).Discovery = nullptr;
}

void ModiPhone::InstalliPhoneConnectorThreadMessageProc() {
    // A second handler for the same messages would run each import step twice.
    if (messageHandler_ != 0)
        return;
    messageHandler_ =
        links_.events->installHandler(kConnectorClass, kConnectorKind, [this](const Event& event) {
            return iPhoneConnectorThreadMessageProc(event);
        });
    if (messageHandler_ == 0)
        ModMsgBox::FatalErrorMessageBox(QStringLiteral("InstallApplicationEventHandler error ") +
                                        QString::number(platform::tasks::kStatusNoMemory));
}

void ModiPhone::FindAllConnectediPhones() {
    RegisterForiPhoneNotifications();
}

void ModiPhone::RegisterForiPhoneNotifications() {
    if (subscribed_)
        return;
    // Installed before the subscription, so that phones reported as soon as it begins already find
    // their handler.
    noticeHandler_ = links_.events->installHandler(
        kNoticeClass, kNoticeKind, [this](const Event& event) { return PhoneNoticeProc(event); });
    // On the phone layer's thread: only posts, so that the lists are touched on the main
    // thread alone.
    platform::tasks::EventQueue* events = links_.events;
    // The callback holds the queue pointer and not this object, so the phone layer's thread reads
    // no member here.
    const int32_t status =
        links_.service->SubscribeToPhones([events](const std::string& udid, platform::PhoneNotice notice) {
            Event posted(kNoticeClass, kNoticeKind);
            posted.setString(kNoticeUdid, udid);
            posted.setInt32(kNoticeKindOf, int32_t(notice));
            events->post(std::move(posted));
        });
    if (status != 0)
        ModLogging::LogInfoEvent(QStringLiteral("Phones are not listened for: status %1").arg(status));
    // Set after a refusal too, so that UnregisterFromiPhoneNotifications still removes the notice
    // handler.
    subscribed_ = true;
}

void ModiPhone::UnregisterFromiPhoneNotifications() {
    if (!subscribed_)
        return;
    // The source of notices stops first; one still waiting in the queue then finds no handler of
    // this object.
    links_.service->UnsubscribeFromPhones();
    links_.events->removeHandler(noticeHandler_);
    noticeHandler_ = 0;
    subscribed_ = false;
}

int32_t ModiPhone::PhoneNoticeProc(const Event& event) {
    std::string udid;
    event.getString(kNoticeUdid, &udid);
    const uint32_t notice = uint32_t(Int32Parameter(event, kNoticeKindOf));
    const auto known = announcedDevices_.find(udid);
    // AddDevice runs once per attachment: a UDID announced twice keeps its first id, by which
    // FindPhone recognises a phone already listed. A removal of a UDID that was not announced does
    // nothing.
    if (notice == uint32_t(platform::PhoneNotice::Arrived)) {
        const uint32_t device =
            known != announcedDevices_.end()
                ? known->second
                : announcedDevices_.emplace(udid, links_.service->AddDevice(udid)).first->second;
        AMDeviceNotificationCallback(device, kDeviceConnected);
    } else if (notice == uint32_t(platform::PhoneNotice::Removed) && known != announcedDevices_.end()) {
        // Copied out because erasing the entry invalidates the iterator.
        const uint32_t device = known->second;
        // A phone attached again is a new device.
        announcedDevices_.erase(known);
        AMDeviceNotificationCallback(device, kDeviceDisconnected);
    }
    return platform::tasks::kStatusOK;
}

std::shared_ptr<iPhoneFileReadLibrary> ModiPhone::FindPhone(uint32_t device) const {
    for (const auto& listed : connectediPhones_) {
        // The cast holds because AMDeviceNotificationCallback is the one place that adds to the
        // list, and it adds iPhoneFileReadLibrary objects.
        auto phone = std::static_pointer_cast<iPhoneFileReadLibrary>(listed);
        if (phone->DevicePtr == device)
            return phone;
    }
    return nullptr;
}

void ModiPhone::AMDeviceNotificationCallback(uint32_t device, uint32_t message) {
    // The preference gates arrivals alone: a phone listed before it was switched off is still
    // taken out when it is detached.
    if (message == kDeviceConnected && ModPrefs::PrefsSongLibraryiPodsDetectWhenConnected) {
        // A phone announced again keeps its one listing and its one database connection.
        if (FindPhone(device))
            return;
        auto phone = std::make_shared<iPhoneFileReadLibrary>(device, *links_.service);
        // DevicePtr stays 0 when the constructor could not finish its talk with the phone, and an
        // unknown serial number gives no name for a database of the phone's own.
        if (phone->DevicePtr == 0 || phone->iPodSerialNumber == iPodBaseLibrary::kUnknownSerialNumber)
            return;
        std::shared_ptr<iDatabase> database;
        bool created = false;
        if (!ModDatabase::TryAndOpeniDatabase(DeviceDatabaseName(phone->iPodSerialNumber), database, created))
            return;
        phone->SetSongDatabase(std::move(database));
        phone->Discovery = this;
        connectediPhones_.push_back(phone);
        // Comes last because the update can reach RuniPhoneConnectorThread through Discovery, and
        // DatabaseHasBeenRead later looks the phone up in the list.
        phone->UpdateFromFile(ImportCaller::iPhoneConnected, true);
    } else if (message == kDeviceDisconnected) {
        const std::shared_ptr<iPhoneFileReadLibrary> phone = FindPhone(device);
        if (!phone)
            return;
        // The local pointer keeps the phone alive after it leaves the list, so the tree can reload
        // without it before its database closes. A connector still working for it stays
        // registered; its success message finds no phone and lets it go.
        std::erase(connectediPhones_, std::static_pointer_cast<iBaseLibrary>(phone));
        phone->Discovery = nullptr;
        links_.reloadSourcesTree();
        CloseDatabase(*phone);
    }
}

void ModiPhone::RuniPhoneConnectorThread(uint32_t device, uint32_t connection, ImportCaller whereFrom) {
    // The request is dropped, and the running connector keeps the WhereFrom it was started with.
    if (HasConnector(device))
        return;
    auto created = links_.connectors->NewConnector();
    if (!created.ok()) {
        ModLogging::LogInfoEvent(QStringLiteral("No phone connector: ") +
                                 QString::fromStdString(created.status().message));
        CloseProgressWindow();
        return;
    }
    // Registers an empty object and moves the real one in. The reference stays valid while other
    // phones' connectors come and go, because a map does not move its entries.
    platform::plugin::PluginObject& connector = iPhoneConnectors_[device];
    connector = std::move(created.value());
    connector.set("iPhoneDevicePtr", int32_t(device));
    connector.set("TaskWeight", int32_t{1});
    // Read back in DatabaseHasBeenRead, which passes it to the import and decides by it whether to
    // reload the tree.
    connector.set("WhereFrom", int32_t(whereFrom));
    if (connection != 0)
        connector.set("iPhoneAFCConnectionPtr", int32_t(connection));
    // No message would ever come from a connector that did not start: let it go, so that the
    // progress window closes and the phone can be updated again.
    if (links_.connectors->RunThread(connector) != 0) {
        iPhoneConnectors_.erase(device);
        CloseProgressWindow();
    }
}

platform::plugin::PluginObject* ModiPhone::SendingConnector(const Event& event, uint32_t device) {
    const auto registered = iPhoneConnectors_.find(device);
    if (registered == iPhoneConnectors_.end())
        return nullptr;
    const int64_t sender = Int64Parameter(event, kRecord);
    // The device id alone is not enough: a message of an earlier connector can still be queued
    // when a new one works for the same phone. A sender of 0 is refused first, because PropertyOf
    // also gives 0 for a missing property and the two would match.
    if (sender == 0 || sender != PropertyOf<int64_t>(registered->second, "myParametersRef"))
        return nullptr;
    return &registered->second;
}

int32_t ModiPhone::iPhoneConnectorThreadMessageProc(const Event& event) {
    const uint32_t device = uint32_t(Int32Parameter(event, kDevice));
    const int32_t type = Int32Parameter(event, kType);
    const int32_t status = Int32Parameter(event, kStatus);
    const int32_t osStatus = Int32Parameter(event, kOSStatus);
    // Nothing to do at the start but pass the status on. Messages of an unknown type or stage fall
    // through to the OK at the end.
    if (type == kMessageStage && status == kStageStarted)
        return osStatus;
    if (type == kMessageStage && status == kStageDatabaseRead)
        return DatabaseHasBeenRead(event, device);
    if (type == kMessageFatalError) {
        // Another connector's message must not let go of the one working for the phone now.
        if (SendingConnector(event, device))
            iPhoneConnectors_.erase(device);
        CloseProgressWindow();
        return osStatus;
    }
    return platform::tasks::kStatusOK;
}

int32_t ModiPhone::DatabaseHasBeenRead(const Event& event, uint32_t device) {
    // The copy lives in the registered connector's record: an address from any other sender
    // is never read.
    platform::plugin::PluginObject* connector = SendingConnector(event, device);
    if (!connector) {
        CloseProgressWindow();
        return platform::tasks::kStatusOK;
    }
    // The task has to be over before its copy is used and its connector released.
    WaitUntiliPhoneConnectorThreadHasCompleted(Int64Parameter(event, kQueue));
    const int64_t copy = Int64Parameter(event, kCopy);
    const uint32_t size = uint32_t(Int32Parameter(event, kSize));
    const std::shared_ptr<iPhoneFileReadLibrary> phone = FindPhone(device);
    // The phone can have been detached while its database was being fetched, which leaves nothing
    // to import into.
    if (copy == 0 || size == 0 || !phone) {
        CloseProgressWindow();
        iPhoneConnectors_.erase(device);
        return platform::tasks::kStatusOK;
    }
    // A connector started with connection 0 opened its own. The phone takes that one over, so that
    // the next fetch can reuse it and CloseAllConnectediPhones can close it; a connection it
    // already has is kept.
    if (phone->AFCConnectionPtr == 0)
        phone->AFCConnectionPtr = uint32_t(PropertyOf<int32_t>(*connector, "iPhoneAFCConnectionPtr"));
    const auto whereFrom = ImportCaller(uint32_t(PropertyOf<int32_t>(*connector, "WhereFrom")));
    // QByteArray copies the bytes, so LibStream stays valid once the connector that owns the
    // record is erased below.
    phone->LibStream = QByteArray(reinterpret_cast<const char*>(intptr_t(copy)), qsizetype(size));
    phone->LibStreamPosition = 0;
    phone->UpdateFromFile(whereFrom, false);
    // AMDeviceNotificationCallback lists an arriving phone without a reload, so the tree is told
    // here, after the import call.
    if (whereFrom == ImportCaller::iPhoneConnected)
        links_.reloadSourcesTree();
    // Kept until now because both the copy and the properties read above belong to it.
    iPhoneConnectors_.erase(device);
    return platform::tasks::kStatusOK;
}

void ModiPhone::WaitUntiliPhoneConnectorThreadHasCompleted(int64_t queue) {
    // Rejects a queue that QueueId cannot hold before the cast narrows it. A message without a
    // queue gives 0 and is not waited for.
    if (queue <= 0 || queue > std::numeric_limits<platform::tasks::QueueId>::max())
        return;
    // Every 0.01 s the decks are served, so that playing decks keep sounding meanwhile.
    constexpr platform::tasks::WaitDuration kPoll = std::chrono::milliseconds(10);
    // Any answer but a timeout ends the loop, so an error from the queue does not hang the main
    // thread. A task needing another 0.25 s has the decks served about 25 times.
    while (platform::tasks::WaitOnQueue(platform::tasks::QueueId(queue), nullptr, kPoll) ==
           platform::tasks::kStatusTimeout) {
        if (const auto& environment = Subsystems::Current().audioEnvironment)
            environment->TaskAllChannels();
    }
}

void ModiPhone::CloseAllConnectediPhones() {
    // Each connector cancels and joins its task: none is left running while the databases
    // close and the platform goes down.
    iPhoneConnectors_.clear();
    for (const auto& listed : connectediPhones_) {
        auto& phone = static_cast<iPhoneFileReadLibrary&>(*listed);
        // Without a connection there is no session to stop: the phone's constructor already
        // disconnected after reading its identity.
        if (phone.AFCConnectionPtr != 0)
            phone.CloseAFCConnection();
        CloseDatabase(phone);
    }
    UnregisterFromiPhoneNotifications();
}
