#pragma once
// Calls a controller's action rows by name, as its scripts do: the arguments as the script
// engine hands them over (Integers; a Variant element ID first where the row takes one).
// Without a controller of the test's own it makes one, in a registry of its own. The
// controller's class stays out of this header: its MemoryBlock and the song database's
// cannot meet in one file.
#include "script/Value.h"

#include <memory>
#include <string_view>
#include <vector>

class DJController;
class DJControllerActions;
struct DJControllerRegistry;

namespace testsupport {

class ActionCalls {
public:
    using Value = platform::script::Value;
    ActionCalls();
    explicit ActionCalls(DJController& controller);
    ~ActionCalls();
    ActionCalls(const ActionCalls&) = delete;
    ActionCalls& operator=(const ActionCalls&) = delete;

    // The action set the rows act on.
    DJControllerActions& Actions() const;

    Value operator()(std::string_view name, const std::vector<int>& integers) {
        return Call(name, {}, integers);
    }
    int Int(std::string_view name, const std::vector<int>& integers = {}) {
        return int((*this)(name, integers).integer);
    }
    bool Bool(std::string_view name, const std::vector<int>& integers = {}) {
        return (*this)(name, integers).integer != 0;
    }
    double Real(std::string_view name, const std::vector<int>& integers = {}) {
        return (*this)(name, integers).real;
    }
    // A held-button start: the element ID, then the direction and index.
    void Start(std::string_view name, int64_t elementID, const std::vector<int>& integers);

private:
    // Fails the test when the name has not exactly one row.
    Value Call(std::string_view name, std::vector<Value> arguments, const std::vector<int>& integers);

    std::unique_ptr<DJControllerRegistry> registry_;
    std::shared_ptr<DJController> owned_;
    DJController& controller_;
};

} // namespace testsupport
