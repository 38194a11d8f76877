#pragma once
// The iPods mounted now: each one an iPod library source with its song database open,
// kept in arrival order.
#include <cstdint>
#include <memory>
#include <vector>

class iBaseLibrary;

class ModiPod {
public:
    // Picks up the iPods mounted now and those mounted later.
    void FindAllConnectediPods();
    // Imports every listed iPod.
    void UpdateAllConnectediPods(uint32_t whereFrom);
    void CloseAllConnectediPods();
    const std::vector<std::shared_ptr<iBaseLibrary>>& ConnectediPods() const { return connectediPods_; }

private:
    std::vector<std::shared_ptr<iBaseLibrary>> connectediPods_;
};
