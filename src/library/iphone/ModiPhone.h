#pragma once
// The phones connected now: each one an iPhone library source with its song database open,
// kept in arrival order; the connectors fetching their music databases, at most one per phone;
// and the handlers of the phones' arrivals and of the connectors' messages.
//
// Everything here runs on the main thread. The phone layer reports arrivals and removals on a
// thread of its own: they are posted to the event queue and handled there. A connector's task
// reports through messages on the same queue and never touches these lists.
#include "library/iphone/iPhoneConnectorFactory.h"
#include "library/sources/iBaseLibrary.h"
#include "plugin/PluginObject.h"
#include "tasks/EventQueue.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class iPhoneFileReadLibrary;

namespace platform {
class PhoneFileService;
}

class ModiPhone {
public:
    // What the discovery reaches; the defaults are the program's own.
    struct Links {
        platform::PhoneFileService* service = nullptr;
        platform::tasks::EventQueue* events = nullptr;
        std::shared_ptr<const iPhoneConnectorFactory> connectors;
        // Reloads the sources tree of the rack window; nothing without one.
        std::function<void()> reloadSourcesTree;
    };
    // The shared phone file service, the main event queue, Ambiro's connectors, the rack's tree.
    ModiPhone();
    explicit ModiPhone(Links links);
    // Releases the connectors still running (each one's task is cancelled and joined) and
    // stops listening.
    ~ModiPhone();
    ModiPhone(const ModiPhone&) = delete;
    ModiPhone& operator=(const ModiPhone&) = delete;

    // Installs the handler of the phone connector's messages; a refusal shows a fatal message.
    void InstalliPhoneConnectorThreadMessageProc();
    // Picks up the phones connected now and those connected later.
    void FindAllConnectediPhones();
    // At quit: the connectors are released, then every phone's connection closed and its
    // database closed; then no more phones are listened for.
    void CloseAllConnectediPhones();
    const std::vector<std::shared_ptr<iBaseLibrary>>& ConnectediPhones() const { return connectediPhones_; }

    // Starts fetching the music database of phone `device` over `connection` (0: the connector
    // opens one), unless a connector works for it already. A connector that cannot start is
    // let go and the progress window closes.
    void RuniPhoneConnectorThread(uint32_t device, uint32_t connection, ImportCaller whereFrom);
    bool HasConnector(uint32_t device) const { return iPhoneConnectors_.count(device) != 0; }

    // A phone's arrival (1) or removal (2), by its device id in the phone file service.
    void AMDeviceNotificationCallback(uint32_t device, uint32_t message);
    // One message of a connector: the handler's status.
    int32_t iPhoneConnectorThreadMessageProc(const platform::tasks::Event& event);

private:
    void RegisterForiPhoneNotifications();
    void UnregisterFromiPhoneNotifications();
    // A notice of the phone layer, posted to the event queue.
    int32_t PhoneNoticeProc(const platform::tasks::Event& event);
    // The database steps of a connector's success message.
    int32_t DatabaseHasBeenRead(const platform::tasks::Event& event, uint32_t device);
    // The connector registered for `device` when it is the one that sent `event`; else none.
    platform::plugin::PluginObject* SendingConnector(const platform::tasks::Event& event, uint32_t device);
    std::shared_ptr<iPhoneFileReadLibrary> FindPhone(uint32_t device) const;
    void WaitUntiliPhoneConnectorThreadHasCompleted(int64_t queue);

    Links links_;
    std::vector<std::shared_ptr<iBaseLibrary>> connectediPhones_;
    std::map<uint32_t, platform::plugin::PluginObject> iPhoneConnectors_;
    // Device ids in the phone file service of the phones announced, by UDID: a phone keeps
    // its id until it is detached.
    std::map<std::string, uint32_t> announcedDevices_;
    platform::tasks::EventQueue::HandlerId messageHandler_ = 0;
    platform::tasks::EventQueue::HandlerId noticeHandler_ = 0;
    bool subscribed_ = false;
};
