#pragma once
// One preference of the model: its key in the store, the global that holds it and its
// default. A group is a list of bindings in table order; loading reads each key into
// its global, saving writes each global back.
#include <QString>
#include <functional>
#include <variant>
#include <vector>

struct IntPref {
    QString key;
    int* global;
    int defaultValue;
    // Values a reader could index out of bounds with are replaced by the default at
    // load; empty accepts every value.
    std::function<bool(int)> accepts = {};
};

struct BoolPref {
    QString key;
    bool* global;
    bool defaultValue;
};

struct DoublePref {
    QString key;
    double* global;
    double defaultValue;
};

struct StringPref {
    QString key;
    QString* global;
    QString defaultValue;
};

using PrefBinding = std::variant<IntPref, BoolPref, DoublePref, StringPref>;
using PrefGroup = std::vector<PrefBinding>;

namespace PrefBindings {

void Load(const PrefGroup& group);
void Save(const PrefGroup& group);

// Acceptance tests for IntPref.
std::function<bool(int)> InRange(int lowest, int highest);
std::function<bool(int)> OneOf(std::vector<int> values);

} // namespace PrefBindings
