#pragma once
// A controller for hardware driven by a library its bundle carries. Its scripts call the
// library's functions by name with integer and Boolean values, fetch the addresses of
// what the library exports, and hand the library the addresses of the callback entry points
// (the markers -98761 to -98769 stand for the entry points of 1 to 9 arguments). A callback
// reaches the ReceiveEvent script of the first controller, in WithExternalLibraryControllers'
// order, whose UniqueIDIsCallbackParameterN argument is its UniqueID; always on the main
// thread, after the call that made it has returned.
#include "controllers/DJController.h"
#include "extlib/BundleLibraries.h"
#include "extlib/ForeignCall.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

class DJControllerWithExternalLibrary : public DJController {
public:
    // Results of the library operations; any other result is the library function's own.
    static constexpr int32_t kLibraryNotLoaded = -100001;
    static constexpr int32_t kNoSuchFunction = -100002;
    static constexpr int32_t kCallFailed = -100003;
    static constexpr int32_t kNoSuchSymbol = -100004;
    // The Integer -98760 - N stands for the entry point of N arguments.
    static constexpr int32_t kFirstCallbackMarker = -98761;
    static constexpr int32_t kLastCallbackMarker = -98769;

    using DJController::DJController;

    const ControllerInterface& Interface() const override;

    // Also records the bundle folder: the only place its libraries load from.
    bool LoadValuesFromBundleInfoPlist(const platform::bundle::Bundle& bundle) override;
    // Also in, or out of, WithExternalLibraryControllers; the first registration opens the
    // way for callbacks.
    void AddToDictionaries() override;
    void RemoveFromDictionaries() override;

    // Calls `function` of the library found by name in the bundle's Frameworks folder, or by
    // its path inside the bundle, with one argument per integer or Boolean of `values`: an
    // int64 for a 64-bit integer, else an int32 (Boolean 1 or 0; a marker the entry point's
    // address). Other values are skipped. `parameterCount` must be the number of those arguments:
    // otherwise nothing is called and the answer is kCallFailed.
    int32_t SoftDeclare_Framework(const std::string& name, const std::string& function,
                                  uint32_t parameterCount, std::span<const Value> values);
    int32_t SoftDeclare_FrameworkFile(const std::string& path, const std::string& function,
                                      uint32_t parameterCount, std::span<const Value> values);
    // The address of an exported symbol (64 bits), or kLibraryNotLoaded, kNoSuchSymbol.
    int64_t SoftDeclare_Framework_GetConstantPointer(const std::string& name, const std::string& symbol);
    int64_t SoftDeclare_FrameworkFile_GetConstantPointer(const std::string& path, const std::string& symbol);
    // Whether a callback with these arguments is for this controller.
    bool CallbackDataBelongsToMe(std::span<const uint32_t> arguments) const;

    // Also a view from `address` to the end of an exported, writable variable of a library
    // this controller loaded.
    int32_t MemoryBlock_NewMemoryBlockFromPtr(int64_t address) override;

    // The arguments that `values` give a library function.
    static std::vector<platform::extlib::ForeignArgument> ForeignArguments(std::span<const Value> values);

    // The 0-based argument of a callback that carries the UniqueID of the controller it is
    // for; negative: this controller claims none. Set by the bundle's scripts.
    int32_t UniqueIDIsCallbackParameterN = -1;

private:
    using LoadResult = platform::extlib::BundleLibraries::LoadResult;
    int32_t CallFunction(const LoadResult& loaded, const std::string& function, uint32_t parameterCount,
                         std::vector<platform::extlib::ForeignArgument> arguments, const char* member);
    int64_t ConstantPointer(const LoadResult& loaded, const std::string& symbol, const char* member);
    // The library, or null after writing the refusal's line.
    const platform::extlib::Library* Loaded(const LoadResult& loaded, const char* member) const;
    platform::extlib::BundleLibraries& Libraries();

    // Made with the bundle's folder; a controller made without a bundle loads nothing.
    std::unique_ptr<platform::extlib::BundleLibraries> libraries_;
};
