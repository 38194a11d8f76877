/*
 * Wraps one object of the runtime and carries messages to it. Construction by class name allocates
 * an object and owns it, while construction from an id only borrows; the destructor releases owned
 * objects alone. Fixed messages use cached selectors, and SendMessage looks its selector up by
 * name and converts each BridgeValue to an integer argument. An exception object of the runtime
 * becomes a CocoaException that holds its own reference.
 */
#include "library/database/NSObject.h"

#include "core/Exceptions.h"
#include "core/SystemConsole.h"
#include "library/database/AutoReleaseTimer.h"
#include "library/database/BridgeExceptions.h"
#include "library/database/SelectorCache.h"
#include "objrt/Exceptions.h"

#include <atomic>
#include <memory>

namespace {

// Any of the program's threads may make the first owned wrapper.
std::atomic<bool> cocoaInited{false};
// Exists exactly while memory management runs; IsManagingMemory tests nothing else.
std::unique_ptr<AutoReleaseTimer> AutoReleaseAtom;

SelectorCache retain_Sel("retain");
SelectorCache release_Sel("release");
SelectorCache alloc_Sel("alloc");
SelectorCache init_Sel("init");
SelectorCache retainCount_Sel("retainCount");

// Joins several lambdas into one visitor, so that std::visit picks the one whose parameter fits
// the held type.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
// Spelled out for compilers without aggregate deduction (Clang before 17).
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

} // namespace

NSObject::NSObject(const QString& className) {
    InitCocoa();
    // The reference first holds the class, because alloc is sent to the class; the next line
    // replaces it with the new instance.
    SetObjCRef(ClassRef(className));
    SetObjCRef(Alloc());
    if (IsNil())
        throw NilObjectException(QStringLiteral("alloc answered nil for ") + className);
    NeedsRelease = true;
    const NSID initialised = Init();
    // A failed init has released what alloc made: the wrapper never exists to release it.
    if (initialised.IsNil())
        throw NilObjectException(QStringLiteral("init answered nil for ") + className);
    // In Cocoa, init may answer another object than alloc did, so the wrapper must keep the one
    // from init.
    SetObjCRef(initialised);
}

NSObject::NSObject(const NSID& id) {
    SetObjCRef(id);
}

NSObject::NSObject() = default;

NSObject::NSObject(ClassObjectTag, const QString& className) {
    SetObjCRef(ClassRef(className));
}

NSObject::NSObject(NSObject&& other) noexcept
    : ObjCRef(other.ObjCRef), ObjCRefAsInteger(other.ObjCRefAsInteger), NeedsRelease(other.NeedsRelease) {
    // Ownership moves with the id, so the object is released once. The other wrapper keeps its id
    // but only borrows it now.
    other.NeedsRelease = false;
}

NSObject::~NSObject() {
    if (!NeedsRelease)
        return;
    try {
        Release();
    } catch (const CocoaException&) {
        // Only an object released elsewhere too gets here: say so rather than end the program.
        SystemConsole::WriteLine(QStringLiteral("An object of the database bridge was released twice"));
    }
}

NSID NSObject::SendMessage(const QString& name, const std::vector<BridgeValue>& arguments) {
    QString selectorName = name;
    // Turns "addObject_" into "addObject:". Every underscore is replaced, so a selector that
    // contains a real one cannot be sent this way.
    selectorName.replace(u'_', u':');
    const int64_t selector = Selector(selectorName);
    // Must stay ahead of the loop below, which writes into arrays of just this size.
    if (arguments.size() > platform::objrt::kMaxArguments)
        throw OutOfBoundsException(QStringLiteral("%1 arguments for %2: at most six are sent")
                                       .arg(arguments.size())
                                       .arg(selectorName));
    HandlerRecord record;
    std::array<int64_t, platform::objrt::kMaxArguments> converted{};
    // Keeps the bytes of text and memory blocks alive until the send returns; `converted` holds
    // only their addresses.
    std::array<QByteArray, platform::objrt::kMaxArguments> holders;
    for (size_t position = 0; position < arguments.size(); ++position)
        converted[position] = VariantToArgument(arguments[position], holders[position]);
    // The span covers the arguments given, not the unused zeros after them.
    return NSID(record.Send(ObjCRefAsInteger, selector, std::span(converted.data(), arguments.size())));
}

NSID NSObject::Retain() {
    return NSID(objc_msgSend(ObjCRefAsInteger, retain_Sel.Get()));
}

void NSObject::Release() {
    objc_msgSend(ObjCRefAsInteger, release_Sel.Get());
}

NSID NSObject::Alloc() {
    return NSID(objc_msgSend(ObjCRefAsInteger, alloc_Sel.Get()));
}

NSID NSObject::Init() {
    return NSID(objc_msgSend(ObjCRefAsInteger, init_Sel.Get()));
}

int64_t NSObject::RetainCount() {
    return objc_msgSend(ObjCRefAsInteger, retainCount_Sel.Get());
}

// A load that fails leaves the flag false, so the next wrapper made by class name tries again.
void NSObject::InitCocoa() {
    if (!cocoaInited)
        cocoaInited = platform::objrt::ApplicationLoad();
}

bool NSObject::CocoaInited() {
    return cocoaInited;
}

int64_t NSObject::Selector(const QString& name) {
    const int64_t selector = platform::objrt::RegisterSelector(name.toStdString());
    if (selector == 0)
        throw CocoaUnregisteredSelectorException(name);
    return selector;
}

NSID NSObject::ClassRef(const QString& name) {
    const int64_t cls = platform::objrt::GetClass(name.toStdString());
    if (cls == 0)
        throw CocoaUnregisteredClassException(name);
    return NSID(cls);
}

// A second call keeps the running timer.
void NSObject::StartManagingMemory() {
    if (!AutoReleaseAtom)
        AutoReleaseAtom = std::make_unique<AutoReleaseTimer>();
}

void NSObject::StopManagingMemory() {
    AutoReleaseAtom.reset();
}

bool NSObject::IsManagingMemory() {
    return AutoReleaseAtom != nullptr;
}

// Reduces a value to the one integer the runtime takes: nothing gives 0, true gives 1, an object
// gives its id. Text and memory blocks give an address inside `holder`, which the caller must keep
// alive and unchanged until the message has been sent.
int64_t NSObject::VariantToArgument(const BridgeValue& value, QByteArray& holder) {
    return std::visit(
        Overloaded{
            [](std::monostate) -> int64_t { return 0; },
            [](int64_t number) -> int64_t { return number; },
            [](bool flag) -> int64_t { return flag ? 1 : 0; },
            [](const NSObject* object) -> int64_t {
                if (!object)
                    throw NilObjectException(QStringLiteral("A nil object passed to the database bridge"));
                return object->ObjCRef.AsInteger();
            },
            [](const NSID& id) -> int64_t { return id.AsInteger(); },
            [&holder](const QString& text) -> int64_t {
                // The bytes as stored, then two zero bytes.
                holder = text.toUtf8();
                holder.append(2, '\0');
                return reinterpret_cast<int64_t>(holder.constData());
            },
            [&holder](const BridgeMemoryBlock& block) -> int64_t {
                holder = block.bytes;
                return reinterpret_cast<int64_t>(holder.constData());
            },
            [](double) -> int64_t {
                // Refused rather than cast to an integer, which would lose the fraction without a
                // word.
                throw UnsupportedFormatException(
                    QStringLiteral("A floating-point number cannot be passed to the database bridge"));
            },
        },
        value);
}

void NSObject::RaiseCocoaException(const platform::objrt::NSHandler2& record) {
    std::unique_ptr<NSObject> raised = NSID(record.exceptionRef).AsObject();
    // The wrapper from AsObject owns nothing, so this reference is taken by hand; it keeps the
    // exception alive if a pool drains before the catch is done.
    raised->Retain();
    // Copies of the exception share the one reference: released once, with the last copy.
    throw CocoaException(std::shared_ptr<NSObject>(raised.release(), [](NSObject* object) {
        // Deleting the wrapper would not release the object, so Release is called first. Its
        // failure is caught because a shared_ptr deleter must not throw.
        try {
            object->Release();
        } catch (const CocoaException&) {
            SystemConsole::WriteLine(QStringLiteral("A database exception object was released elsewhere"));
        }
        delete object;
    }));
}
