/*
 * Lets a controller's scripts call functions and fetch symbol addresses in the libraries of its
 * bundle, and recognise the callbacks meant for it. The operation table passes a script call to a
 * member, which loads the library by name or by path and hands the outcome to a shared helper that
 * finds the symbol. For a call, the script values are first turned into foreign arguments, with
 * callback markers replaced by entry point addresses. Failures come back to the script as negative
 * codes. The bundle folder has to be recorded before the first library is asked for, since it
 * decides where libraries are looked for.
 */
#include "controllers/DJControllerWithExternalLibrary.h"

#include "bundle/Bundle.h"
#include "controllers/ControllerInterface.h"
#include "controllers/DJControllerRegistry.h"
#include "controllers/ExternalLibraryCallbackRoute.h"
#include "core/ModLogging.h"
#include "extlib/CallbackEntryPoints.h"

using namespace platform::script;
using platform::extlib::ForeignArgument;

namespace {

const Type kInteger = Scalar(TypeKind::Int32);
const Type kInt64 = Scalar(TypeKind::Int64);
const Type kUInt32 = Scalar(TypeKind::UInt32);
const Type kString = Scalar(TypeKind::String);
const Type kBoolean = Scalar(TypeKind::Boolean);

// A refusal is written whatever the debug switch: it names a bundle that tries to reach
// outside itself, or a call that would read arguments it was not given.
void Refused(const char* member, const std::string& why) {
    ModLogging::LogControllerEvent(
        QStringLiteral("--!!!!-- %1 refused: %2").arg(QLatin1String(member), QString::fromStdString(why)));
}

// The operation rows of a call or a constant pointer: by name and by path.
using CallMember = int32_t (DJControllerWithExternalLibrary::*)(const std::string&, const std::string&,
                                                                uint32_t, std::span<const Value>);
using PointerMember = int64_t (DJControllerWithExternalLibrary::*)(const std::string&, const std::string&);

// The member pointer lets one handler serve both the lookup by name and the one by path. Three
// arguments are declared; whatever follows them is passed on as the library function's own values,
// which is why the row is registered with the final true.
void AddCallRow(ControllerInterface& table, const char* name, CallMember member) {
    table.AddOperation(
        name, {kString, kString, kUInt32}, kInteger,
        [member](DJController& controller, std::span<Value> arguments) {
            // The cast is unchecked. It holds because this table is handed out by this class's
            // Interface, so the controller that comes with a call must be of this class.
            auto& self = static_cast<DJControllerWithExternalLibrary&>(controller);
            return IntegerValue(TypeKind::Int32,
                                (self.*member)(arguments[0].Text(), arguments[1].Text(),
                                               uint32_t(arguments[2].integer), arguments.subspan(3)));
        },
        true);
}

// The result is an Int64 because an address would not fit the Int32 that the call rows return.
void AddPointerRow(ControllerInterface& table, const char* name, PointerMember member) {
    table.AddOperation(
        name, {kString, kString}, kInt64, [member](DJController& controller, std::span<Value> arguments) {
            auto& self = static_cast<DJControllerWithExternalLibrary&>(controller);
            return IntegerValue(TypeKind::Int64, (self.*member)(arguments[0].Text(), arguments[1].Text()));
        });
}

} // namespace

const ControllerInterface& DJControllerWithExternalLibrary::Interface() const {
    // The table is built once, on the first call, and shared by the controllers of this class. Its
    // handlers therefore take the controller as an argument and must not capture one.
    static const ControllerInterface table = [] {
        ControllerInterface rows;
        AddActions(rows);
        AddControllerRows(rows);
        AddCallRow(rows, "SoftDeclare_Framework", &DJControllerWithExternalLibrary::SoftDeclare_Framework);
        AddCallRow(rows, "SoftDeclare_FrameworkFile",
                   &DJControllerWithExternalLibrary::SoftDeclare_FrameworkFile);
        AddPointerRow(rows, "SoftDeclare_Framework_GetConstantPointer",
                      &DJControllerWithExternalLibrary::SoftDeclare_Framework_GetConstantPointer);
        AddPointerRow(rows, "SoftDeclare_FrameworkFile_GetConstantPointer",
                      &DJControllerWithExternalLibrary::SoftDeclare_FrameworkFile_GetConstantPointer);
        rows.AddOperation(
            "CallbackDataBelongsToMe", {}, kBoolean,
            [](DJController& controller, std::span<Value> arguments) {
                // A value that does not convert becomes 0 instead of being dropped, because the
                // UniqueID is found by position. With an unconvertible value followed by 7, the
                // list is 0, 7, and parameter 1 is still the 7.
                std::vector<uint32_t> list;
                for (const Value& argument : arguments) {
                    const std::optional<Value> number = Convert(argument, TypeKind::UInt32);
                    list.push_back(number ? uint32_t(number->integer) : 0);
                }
                return BooleanValue(
                    static_cast<DJControllerWithExternalLibrary&>(controller).CallbackDataBelongsToMe(list));
            },
            true);
        rows.AddProperty(
            "UniqueIDIsCallbackParameterN", kInteger,
            [](DJController& controller) {
                return IntegerValue(
                    TypeKind::Int32,
                    static_cast<DJControllerWithExternalLibrary&>(controller).UniqueIDIsCallbackParameterN);
            },
            [](DJController& controller, const Value& value) {
                static_cast<DJControllerWithExternalLibrary&>(controller).UniqueIDIsCallbackParameterN =
                    int32_t(value.integer);
            });
        return rows;
    }();
    return table;
}

bool DJControllerWithExternalLibrary::LoadValuesFromBundleInfoPlist(const platform::bundle::Bundle& bundle) {
    // The folder is recorded before the base class reads the bundle, and stays recorded even if
    // that reading fails. Loading again replaces the BundleLibraries object with a new one.
    libraries_ = std::make_unique<platform::extlib::BundleLibraries>(bundle.Folder());
    return DJController::LoadValuesFromBundleInfoPlist(bundle);
}

void DJControllerWithExternalLibrary::AddToDictionaries() {
    // The route belongs to the registry and serves its controllers together, so just the first one
    // registered makes it. It is in place before this controller joins the dictionary.
    if (!Registry().ExternalLibraryCallbacks)
        Registry().ExternalLibraryCallbacks = std::make_unique<ExternalLibraryCallbackRoute>(Registry());
    AddToClassDictionary(
        Registry().WithExternalLibraryControllers,
        QStringLiteral("--cccc-- Added a DJControllerWithExternalLibrary to the dictionary"));
    DJController::AddToDictionaries();
}

// The callback route is left in the registry, as other controllers of this class may still depend
// on it.
void DJControllerWithExternalLibrary::RemoveFromDictionaries() {
    RemoveFromClassDictionary(
        Registry().WithExternalLibraryControllers,
        QStringLiteral("--cccc-- Removed a DJControllerWithExternalLibrary from the dictionary"));
    DJController::RemoveFromDictionaries();
}

// Order is kept and unusable values leave no gap: true, -98762, a string and 5 give three
// arguments, namely 1, the address of the entry point of 2 arguments, and 5.
std::vector<ForeignArgument>
DJControllerWithExternalLibrary::ForeignArguments(std::span<const Value> values) {
    std::vector<ForeignArgument> arguments;
    for (const Value& value : values) {
        // Any nonzero Boolean is passed as exactly 1, so the library never sees another
        // representation of true.
        if (value.kind == TypeKind::Boolean) {
            arguments.push_back({ForeignArgument::Kind::Int32, value.integer != 0 ? 1 : 0});
        } else if (IntegerWidth(value.kind) == 64) {
            // 64-bit integers are settled before the marker test, so an Int64 of -98761 reaches
            // the library as that number and not as an entry point.
            arguments.push_back({ForeignArgument::Kind::Int64, value.integer});
        } else if (IsInteger(value.kind)) {
            // Every integer of up to 32 bits is an Integer to the library (a UniqueID is a
            // UInt32); only a signed one can be a marker.
            if (value.kind == TypeKind::Int32 && value.integer <= kFirstCallbackMarker &&
                value.integer >= kLastCallbackMarker) {
                // The range test above keeps the result within 1 to 9: -98763 gives -98760 + 98763
                // = 3, the entry point of 3 arguments.
                void* entryPoint = platform::extlib::CallbackEntryPoint(int(-98760 - value.integer));
                arguments.push_back(
                    {ForeignArgument::Kind::Pointer, int64_t(reinterpret_cast<uintptr_t>(entryPoint))});
            } else {
                // Narrowing through uint32_t keeps the 32 bits and reads them as signed: the
                // UInt32 4294967295 is passed as -1, which a function taking an unsigned parameter
                // reads as 4294967295 again.
                arguments.push_back(
                    {ForeignArgument::Kind::Int32, int64_t(int32_t(uint32_t(value.integer)))});
            }
        }
        // Any other kind of value gives no argument.
    }
    return arguments;
}

int32_t DJControllerWithExternalLibrary::SoftDeclare_Framework(const std::string& name,
                                                               const std::string& function,
                                                               uint32_t parameterCount,
                                                               std::span<const Value> values) {
    // The values are converted here, but their number is checked in CallFunction after the library
    // and the function are found. A script that gets several things wrong is told of the missing
    // library first.
    std::vector<ForeignArgument> arguments = ForeignArguments(values);
    return CallFunction(Libraries().LoadByName(name), function, parameterCount, std::move(arguments),
                        "SoftDeclare_Framework");
}

int32_t DJControllerWithExternalLibrary::SoftDeclare_FrameworkFile(const std::string& path,
                                                                   const std::string& function,
                                                                   uint32_t parameterCount,
                                                                   std::span<const Value> values) {
    std::vector<ForeignArgument> arguments = ForeignArguments(values);
    return CallFunction(Libraries().LoadByPath(path), function, parameterCount, std::move(arguments),
                        "SoftDeclare_FrameworkFile");
}

int64_t DJControllerWithExternalLibrary::SoftDeclare_Framework_GetConstantPointer(const std::string& name,
                                                                                  const std::string& symbol) {
    // The answer is either an address or a negative code in the same Int64, so a script must
    // compare it with the codes before using it as an address.
    return ConstantPointer(Libraries().LoadByName(name), symbol, "SoftDeclare_Framework_GetConstantPointer");
}

int64_t
DJControllerWithExternalLibrary::SoftDeclare_FrameworkFile_GetConstantPointer(const std::string& path,
                                                                              const std::string& symbol) {
    return ConstantPointer(Libraries().LoadByPath(path), symbol,
                           "SoftDeclare_FrameworkFile_GetConstantPointer");
}

bool DJControllerWithExternalLibrary::CallbackDataBelongsToMe(std::span<const uint32_t> arguments) const {
    // The position counts from 0: with the arguments 5 and this controller's UniqueID, 1 gives
    // true and 0 gives false unless the UniqueID is 5. A value of 2 is past the end and also gives
    // false.
    const int32_t n = UniqueIDIsCallbackParameterN;
    // An argument the callback does not have carries no identity: the call is another's.
    if (n < 0 || size_t(n) >= arguments.size())
        return false;
    return arguments[size_t(n)] == GetUniqueID();
}

int32_t DJControllerWithExternalLibrary::MemoryBlock_NewMemoryBlockFromPtr(int64_t address) {
    // The member is tested directly, not through Libraries(), which would make an object just to
    // find it empty. An address that lies in no variable known to the loaded libraries goes on to
    // the base class, so its blocks keep working.
    if (libraries_)
        if (const auto bytes = libraries_->VariableAt(address))
            return MemoryBlock_AddMemoryBlockToScriptMemoryBlockDictionary(
                MemoryBlock::Over(bytes->data(), bytes->size()));
    return DJController::MemoryBlock_NewMemoryBlockFromPtr(address);
}

// The checks run in a fixed order, each with its own code: library, function, then number of
// arguments. The function is entered only after all three pass. A function that itself returns one
// of these codes can't be told apart from a failure.
int32_t DJControllerWithExternalLibrary::CallFunction(const LoadResult& loaded, const std::string& function,
                                                      uint32_t parameterCount,
                                                      std::vector<ForeignArgument> arguments,
                                                      const char* member) {
    const platform::extlib::Library* library = Loaded(loaded, member);
    if (!library)
        return kLibraryNotLoaded;
    void* entry = library->Symbol(function);
    if (!entry)
        return kNoSuchFunction;
    // The function would read as many arguments as it declares, given or not.
    if (parameterCount != arguments.size()) {
        // Skipped values do not count: two integers and a string declared as 3 parameters leave 2
        // arguments, so the call is refused.
        Refused(member, "the parameter count " + std::to_string(parameterCount) + " is not the " +
                            std::to_string(arguments.size()) + " arguments given to \"" + function + "\"");
        return kCallFailed;
    }
    // Success and result are reported separately, so every int32 the function may return, 0
    // included, reaches the script unchanged.
    int32_t result = 0;
    if (!platform::extlib::CallReturningInt32(entry, arguments, result))
        return kCallFailed;
    return result;
}

int64_t DJControllerWithExternalLibrary::ConstantPointer(const LoadResult& loaded, const std::string& symbol,
                                                         const char* member) {
    const platform::extlib::Library* library = Loaded(loaded, member);
    if (!library)
        return kLibraryNotLoaded;
    void* address = library->Symbol(symbol);
    // The address goes through uintptr_t, the integer type made to hold a pointer, before it
    // becomes the signed value scripts use.
    return address ? int64_t(reinterpret_cast<uintptr_t>(address)) : kNoSuchSymbol;
}

const platform::extlib::Library* DJControllerWithExternalLibrary::Loaded(const LoadResult& loaded,
                                                                         const char* member) const {
    // Only a refusal is written here. A library that is null without a refusal text gives no log
    // line, and the caller's code is all the script learns.
    if (!loaded.refusal.empty())
        Refused(member, loaded.refusal);
    return loaded.library;
}

platform::extlib::BundleLibraries& DJControllerWithExternalLibrary::Libraries() {
    // Without a bundle folder nothing can be inside it: every library is not found.
    if (!libraries_)
        libraries_ = std::make_unique<platform::extlib::BundleLibraries>(std::filesystem::path());
    return *libraries_;
}
