#pragma once
// The host's functions as Ambiro reaches them: fetched once through the resolver the
// entry is given, then used by every class's accessors and methods (main thread only; the
// loader's task never calls the host).
#include "plugin/PluginClient.h"

namespace Ambiro {

// Fetches every host function; false when the host lacks one.
bool ResolveHostFunctions(QuendalResolver resolver);
const platform::plugin::HostFunctions& Host();

// The native record whose address an object's data area holds; null when the object's
// constructor could not allocate it.
template <typename Record>
Record* RecordOf(QuendalPluginObject* object) {
    return *static_cast<Record**>(Host().objectData(object));
}

// Stores a new record's address in the object's data area.
template <typename Record>
void AttachRecord(QuendalPluginObject* object, Record* record) {
    *static_cast<Record**>(Host().objectData(object)) = record;
}

} // namespace Ambiro
