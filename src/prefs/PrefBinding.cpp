/*
 * Moves preference values between the store and the globals that hold them. Load and Save walk a
 * group in order and let std::visit pick the Loader or Saver overload for each binding's type, so
 * a new type in the variant needs an overload in both. Integers can also carry an acceptance test,
 * made by InRange or OneOf, which is applied on loading but not on saving.
 */
#include "prefs/PrefBinding.h"

#include "prefs/EasyPrefs.h"

#include <algorithm>

namespace {

struct Loader {
    void operator()(const IntPref& p) const {
        const int value = EasyPrefs::GetPrefNumber(p.key, p.defaultValue);
        // An empty test has to be checked first, as calling an empty std::function throws. With
        // InRange(1, 4) and default 1, a stored 5 loads as 1.
        const bool accepted = !p.accepts || p.accepts(value);
        if (!accepted)
            qInfo("Preference %s: %d is out of range, using %d", qUtf8Printable(p.key), value,
                  p.defaultValue);
        *p.global = accepted ? value : p.defaultValue;
    }
    void operator()(const BoolPref& p) const { *p.global = EasyPrefs::GetPrefBoolean(p.key, p.defaultValue); }
    void operator()(const DoublePref& p) const {
        *p.global = EasyPrefs::GetPrefDouble(p.key, p.defaultValue);
    }
    void operator()(const StringPref& p) const {
        *p.global = EasyPrefs::GetPrefString(p.key, p.defaultValue);
    }
};

struct Saver {
    void operator()(const IntPref& p) const { EasyPrefs::SetPrefNumber(p.key, *p.global); }
    void operator()(const BoolPref& p) const { EasyPrefs::SetPrefBoolean(p.key, *p.global); }
    void operator()(const DoublePref& p) const { EasyPrefs::SetPrefDouble(p.key, *p.global); }
    void operator()(const StringPref& p) const { EasyPrefs::SetPrefString(p.key, *p.global); }
};

} // namespace

namespace PrefBindings {

void Load(const PrefGroup& group) {
    for (const PrefBinding& binding : group)
        std::visit(Loader{}, binding);
}

void Save(const PrefGroup& group) {
    for (const PrefBinding& binding : group)
        std::visit(Saver{}, binding);
}

std::function<bool(int)> InRange(int lowest, int highest) {
    return [=](int value) { return value >= lowest && value <= highest; };
}

std::function<bool(int)> OneOf(std::vector<int> values) {
    // The list is moved into the closure, which therefore owns it and can outlive this call.
    return [values = std::move(values)](int value) {
        return std::find(values.begin(), values.end(), value) != values.end();
    };
}

} // namespace PrefBindings
