#pragma once
// Small helpers for the runtime's tests: sends by selector name, a pool for the test's
// lifetime, and the name of what a call raised.
#include "objrt/Exceptions.h"
#include "objrt/Runtime.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace objrttest {

using namespace platform::objrt;

inline Arg SendNamed(Id receiver, const std::string& selector, std::initializer_list<Arg> args = {}) {
    const std::vector<Arg> list(args);
    return Send(receiver, RegisterSelector(selector), list);
}

// A new object of the named class, from alloc and init: one reference, the caller's.
inline Id Make(const std::string& className) {
    return SendNamed(SendNamed(GetClass(className), "alloc"), "init");
}

// The exception `call` raised with no handler registered; 0 when none.
template <typename Call>
Id RaisedBy(Call&& call) {
    try {
        call();
    } catch (const UncaughtException& raised) {
        return raised.exception();
    }
    return 0;
}

template <typename Call>
std::string RaisedName(Call&& call) {
    return ExceptionName(RaisedBy(call));
}

template <typename Call>
std::string RaisedReason(Call&& call) {
    return ExceptionReason(RaisedBy(call));
}

// An autorelease pool of the calling thread for as long as the object lives.
class ScopedPool {
public:
    ScopedPool() : pool_(Make("NSAutoreleasePool")) {}
    ~ScopedPool() { TryRelease(pool_); }
    ScopedPool(const ScopedPool&) = delete;
    ScopedPool& operator=(const ScopedPool&) = delete;
    Id id() const { return pool_; }

private:
    Id pool_;
};

} // namespace objrttest
