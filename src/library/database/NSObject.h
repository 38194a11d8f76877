#pragma once
// The bridge's wrapper base: one object (or class) id of the object runtime, the messages
// every object answers, the typed and dynamic sends with exception trapping, and the
// class-wide services (Cocoa loading, selectors, classes, the autorelease pool timer).
// Every wrapper of the song database layer derives from it.
#include "library/database/BridgeValue.h"
#include "library/database/HandlerRecord.h"
#include "library/database/NSID.h"

#include <QString>
#include <array>
#include <concepts>
#include <cstdint>
#include <vector>

namespace platform::objrt {
struct NSHandler2;
}

class NSObject {
public:
    // A new object of the named class, allocated and initialised: owned, released once when
    // the wrapper goes. Raises CocoaUnregisteredClassException for an unknown class (nothing
    // allocated) and NilObjectException when alloc or init answers nil.
    explicit NSObject(const QString& className);
    // Wraps an existing id (0 included) without owning it.
    explicit NSObject(const NSID& id);
    // Wraps nil.
    NSObject();
    virtual ~NSObject();
    // A moved-from wrapper owns nothing.
    NSObject(NSObject&& other) noexcept;
    NSObject& operator=(NSObject&&) = delete;
    NSObject(const NSObject&) = delete;
    NSObject& operator=(const NSObject&) = delete;

    // The message `name`, with an underscore wherever the selector has a colon, sent with
    // up to six arguments. Seven raise OutOfBoundsException and a Double
    // UnsupportedFormatException; nothing is sent then.
    NSID SendMessage(const QString& name, const std::vector<BridgeValue>& arguments);
    bool IsNil() const { return ObjCRef.IsNil(); }

    NSID Retain();
    void Release();
    NSID Alloc();
    NSID Init();
    int64_t RetainCount();
    static bool IntToBool(int64_t value) { return value != 0; }

    // The typed sends: the receiver, the selector and up to six message arguments, each a
    // 64-bit value; the answer is the method's 64-bit result (meaningless for a method that
    // has none). A raise inside the message comes back as CocoaException.
    template <std::same_as<int64_t>... Arguments>
    requires(sizeof...(Arguments) <= 6) int64_t
        objc_msgSend(int64_t receiver, int64_t selector, Arguments... arguments) {
        const std::array<int64_t, sizeof...(Arguments)> list{arguments...};
        HandlerRecord record;
        return record.Send(receiver, selector, list);
    }

    // Loads Cocoa (the runtime) once; a failed load is tried again next time.
    static void InitCocoa();
    // The selector of `name`; CocoaUnregisteredSelectorException when it cannot be registered.
    static int64_t Selector(const QString& name);
    // The class object of `name`; CocoaUnregisteredClassException for an unknown class.
    static NSID ClassRef(const QString& name);
    // Starts the pool timer once; stopping drops it and leaves the last pool in place.
    static void StartManagingMemory();
    static void StopManagingMemory();
    static bool IsManagingMemory();
    // One dynamically typed value as a message argument. A String or memory block is passed
    // by address; `holder` keeps its bytes alive until the send has returned.
    static int64_t VariantToArgument(const BridgeValue& value, QByteArray& holder);
    // Raises CocoaException for the exception whose id the record holds.
    [[noreturn]] static void RaiseCocoaException(const platform::objrt::NSHandler2& record);
    // Whether Cocoa has been loaded (tests).
    static bool CocoaInited();

    NSID ObjCRef;
    int64_t ObjCRefAsInteger = 0; // the receiver of every send
    bool NeedsRelease = false;    // the wrapper owns one reference

protected:
    // For wrappers of class objects: the class of that name, not owned.
    struct ClassObjectTag {};
    NSObject(ClassObjectTag, const QString& className);

    void SetObjCRef(const NSID& id) {
        ObjCRef = id;
        ObjCRefAsInteger = id.AsInteger();
    }
};
