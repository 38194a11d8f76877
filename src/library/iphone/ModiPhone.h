#pragma once
// The phones connected now: each one an iPhone library source with its song database open,
// kept in arrival order, and the handler of the phone connectors' messages.
#include <memory>
#include <vector>

class iBaseLibrary;

class ModiPhone {
public:
    // Installs the handler of the phone connector's messages; a refusal shows a fatal message.
    void InstalliPhoneConnectorThreadMessageProc();
    // Picks up the phones connected now and those connected later.
    void FindAllConnectediPhones();
    void CloseAllConnectediPhones();
    const std::vector<std::shared_ptr<iBaseLibrary>>& ConnectediPhones() const { return connectediPhones_; }

private:
    std::vector<std::shared_ptr<iBaseLibrary>> connectediPhones_;
};
