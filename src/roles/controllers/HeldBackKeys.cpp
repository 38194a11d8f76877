#include "roles/controllers/HeldBackKeys.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace HeldBackKeys {

namespace {

std::vector<const void*> holders;
std::vector<std::function<void()>> kept;

} // namespace

void SetHolding(const void* holder, bool holding) {
    const auto at = std::find(holders.begin(), holders.end(), holder);
    if (holding == (at != holders.end()))
        return;
    if (holding) {
        holders.push_back(holder);
        return;
    }
    holders.erase(at);
    // A key delivered may start another warm-up: the keys after it are kept again, in order.
    for (auto& deliver : std::exchange(kept, {}))
        Holding() ? kept.push_back(std::move(deliver)) : deliver();
}

bool Holding() {
    return !holders.empty();
}

void Keep(std::function<void()> deliver) {
    kept.push_back(std::move(deliver));
}

void Forget() {
    kept.clear();
}

void Leave(const void* holder) {
    std::erase(holders, holder);
    if (holders.empty())
        Forget();
}

} // namespace HeldBackKeys
