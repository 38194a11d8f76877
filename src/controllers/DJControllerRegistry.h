#pragma once
// The program's controllers: the active ones and every one loaded, each a dictionary from the
// controller's four-character identity to the controller in the order of insertion (a
// replaced entry keeps its place). One object of it per run, owned by the controllers
// subsystem, so nothing about controllers lives in statics.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class DJController;

class ControllerDictionary {
public:
    // Stores under `key`, replacing an entry of that key in its place.
    void Store(uint32_t key, std::shared_ptr<DJController> controller);
    void Remove(uint32_t key);
    DJController* Find(uint32_t key) const;
    size_t Count() const { return entries_.size(); }
    DJController& ValueAt(size_t index) const { return *entries_[index].second; }
    uint32_t KeyAt(size_t index) const { return entries_[index].first; }

private:
    std::vector<std::pair<uint32_t, std::shared_ptr<DJController>>> entries_;
};

struct DJControllerRegistry {
    // Nil until the first controller is registered.
    std::optional<ControllerDictionary> Controllers;    // active
    std::optional<ControllerDictionary> AllControllers; // every loaded one
    // The folder of per-class script fragments every compiled script is wrapped in; none
    // until start-up finds it.
    std::optional<std::filesystem::path> SubclassCodeFolderItem;
};
