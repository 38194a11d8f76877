#pragma once
// The exception trap around one send: a handler record registered with the runtime for as
// long as the object lives, on every path out (a failed argument conversion included). A
// raise inside the send comes back as CocoaException.
#include "objrt/NSHandler2.h"

#include <cstdint>
#include <span>

class HandlerRecord {
public:
    HandlerRecord();
    ~HandlerRecord();
    HandlerRecord(const HandlerRecord&) = delete;
    HandlerRecord& operator=(const HandlerRecord&) = delete;

    // Sends the message; an exception raised while it runs ends here as CocoaException.
    int64_t Send(int64_t receiver, int64_t selector, std::span<const int64_t> arguments);

private:
    platform::objrt::NSHandler2 record_; // its state words unset: only the exception id is read
};
