#pragma once
// What the plug-in host answers: a status (0 success, negative failure) with a message that
// names what failed, and for calls that produce something, the value.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace platform::plugin {

constexpr int32_t kStatusOK = 0;
constexpr int32_t kStatusCannotLoad = -3001;     // dlopen refused the library
constexpr int32_t kStatusNoEntry = -3002;        // the library exports no entry
constexpr int32_t kStatusEntryFailed = -3003;    // the entry returned a failure
constexpr int32_t kStatusBadDefinition = -3004;  // a registration the host cannot accept
constexpr int32_t kStatusDuplicate = -3005;      // a class or member registered twice
constexpr int32_t kStatusNotRegistered = -3006;  // no class or member answers to the text
constexpr int32_t kStatusBadArguments = -3007;   // wrong number or types of arguments or value
constexpr int32_t kStatusReadOnly = -3008;       // setting a read-only property
constexpr int32_t kStatusBadResult = -3009;      // the plug-in gave a value of another type
constexpr int32_t kStatusNoObject = -3010;       // the object handle is empty
constexpr int32_t kStatusNotRegistering = -3011; // registering outside a library's entry
constexpr int32_t kStatusNoMemory = -108;

struct Status {
    int32_t code = kStatusOK;
    std::string message;

    bool ok() const { return code == kStatusOK; }
};

template <typename T>
class Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(Status status) : status_(std::move(status)) {}

    bool ok() const { return status_.ok(); }
    const Status& status() const { return status_; }
    // Only when ok(); otherwise throws std::bad_optional_access.
    T& value() { return value_.value(); }
    const T& value() const { return value_.value(); }

private:
    Status status_;
    std::optional<T> value_;
};

} // namespace platform::plugin
