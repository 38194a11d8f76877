/*
 * Forwards calls to the plug-in object held in object_, either by property name or by a
 * declaration string that spells out the parameters and the return type. New makes that object
 * only once Ambiro has loaded. The address getters share Address and the band setters share
 * SetBand, so a failed call becomes a plain number: 0 for an address, kCallFailed for a status.
 */
#include "audio/DJInsert.h"

#include "audio/AmbiroPlugin.h"

#include <vector>

namespace plugin = platform::plugin;

namespace {

// The class refuses nothing the program sends; a failed call can only mean a broken
// library, which the caller sees as a failure status or a zero address.
constexpr int32_t kCallFailed = -1;

} // namespace

std::shared_ptr<DJInsert> DJInsert::New() {
    if (!AmbiroPlugin::LoadStatus().ok())
        return nullptr;
    plugin::Result<plugin::PluginObject> created = AmbiroPlugin::Host().create("DJInsert");
    if (!created.ok())
        return nullptr;
    return std::make_shared<DJInsert>(std::move(created.value()));
}

int64_t DJInsert::inMovieHandle() const {
    const plugin::Result<plugin::Value> value = object_.get("inMovieHandle");
    // A movie handle of 0 and a failed read look the same to the caller.
    return value.ok() ? std::get<int64_t>(value.value()) : 0;
}

void DJInsert::SetInMovieHandle(int64_t movie) {
    object_.set("inMovieHandle", movie);
}

int64_t DJInsert::Address(const char* declaration) {
    const plugin::Result<plugin::Value> value = object_.call(declaration);
    // The type asked for here has to agree with "as Int64" in the declaration: std::get throws
    // std::bad_variant_access when the value holds another type.
    return value.ok() ? std::get<int64_t>(value.value()) : 0;
}

int64_t DJInsert::GetDJInsertDataRef() {
    return Address("GetDJInsertDataRef() as Int64");
}

int64_t DJInsert::GetProcessDataCallbackAddress() {
    return Address("GetProcessDataCallbackAddress() as Int64");
}

int64_t DJInsert::GetResetDataCallbackAddress() {
    return Address("GetResetDataCallbackAddress() as Int64");
}

int64_t DJInsert::GetFinalizeDataCallbackAddress() {
    return Address("GetFinalizeDataCallbackAddress() as Int64");
}

int32_t DJInsert::Initialise() {
    const plugin::Result<plugin::Value> value = object_.call("Initialise() as Integer");
    return value.ok() ? std::get<int32_t>(value.value()) : kCallFailed;
}

int32_t DJInsert::SetBand(const char* declaration, float amountDB) {
    // The amount goes in as a float to match "as Single" in the declarations.
    const std::vector<plugin::Value> arguments{amountDB};
    const plugin::Result<plugin::Value> value = object_.call(declaration, arguments);
    return value.ok() ? std::get<int32_t>(value.value()) : kCallFailed;
}

int32_t DJInsert::SetBass(float amountDB) {
    return SetBand("SetBass(inAmount as Single) as Integer", amountDB);
}

int32_t DJInsert::SetMid(float amountDB) {
    return SetBand("SetMid(inAmount as Single) as Integer", amountDB);
}

int32_t DJInsert::SetTreble(float amountDB) {
    return SetBand("SetTreble(inAmount as Single) as Integer", amountDB);
}
