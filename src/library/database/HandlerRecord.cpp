/*
 * Registers a handler record around a send and turns an unwind that ends at this record into a
 * CocoaException.
 */
#include "library/database/HandlerRecord.h"

#include "library/database/NSObject.h"
#include "objrt/Exceptions.h"

#include <bit>

HandlerRecord::HandlerRecord() {
    platform::objrt::AddHandler2(&record_);
}

HandlerRecord::~HandlerRecord() {
    // Nothing when a raise has already taken the record off.
    platform::objrt::RemoveHandler2(&record_);
}

int64_t HandlerRecord::Send(int64_t receiver, int64_t selector, std::span<const int64_t> arguments) {
    try {
        return platform::objrt::Send(receiver, selector, arguments);
    } catch (const platform::objrt::HandlerUnwind& unwind) {
        // An unwind meant for another record, such as that of an enclosing send, passes through
        // unchanged.
        if (unwind.record != &record_)
            throw;
        // Zeroed because the whole record is copied as bytes below.
        record_.state.fill(0);
        platform::objrt::NSHandler2 copy{};
        copy.SetStringValue(std::endian::native == std::endian::little,
                            std::as_bytes(std::span(&record_, 1)));
        NSObject::RaiseCocoaException(copy);
    }
}
