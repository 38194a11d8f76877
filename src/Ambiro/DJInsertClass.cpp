/*
 * Exposes a DJInsertData record to the plug-in host through one table of properties and one of
 * methods. The program sets inMovieHandle, calls Initialise, and registers the insert with the
 * callback and record addresses it reads from here; the band setters work once a unit is open.
 * Pointers cross to the program as Int64 values, and the Integer methods return status codes.
 */
#include "Ambiro/DJInsertClass.h"

#include "Ambiro/AmbiroStatus.h"
#include "Ambiro/DJInsertCallbacks.h"
#include "Ambiro/DJInsertData.h"
#include "Ambiro/PluginHostFunctions.h"
#include "Ambiro/PluginRecordClass.h"

namespace Ambiro {

namespace {

// Can yield null: the inMovieHandle accessors then leave things as they were, and the methods that
// return a status give kAmbiroMissing.
DJInsertData* Record(QuendalPluginObject* object) {
    return RecordOf<DJInsertData>(object);
}

int64_t Address(const void* address) {
    return int64_t(reinterpret_cast<intptr_t>(address));
}

void GetMovieHandle(QuendalPluginObject* object, intptr_t, QuendalValue* value) {
    if (const DJInsertData* record = Record(object))
        value->as.int64 = record->inMovieHandle;
}

void SetMovieHandle(QuendalPluginObject* object, intptr_t, const QuendalValue* value) {
    if (DJInsertData* record = Record(object))
        record->inMovieHandle = value->as.int64;
}

const QuendalPropertyDefinition kProperties[] = {
    // The data area holds the record's address: the host reads it there.
    {"myParametersRef", kQuendalTypeInt64, kQuendalPropertyReadOnly, nullptr, nullptr, 0, 0},
    {"inMovieHandle", kQuendalTypeInt64, 0, GetMovieHandle, SetMovieHandle, 0, 0},
};

// The callbacks' addresses: the program hands them to the engine with the record's address.
template <auto Callback>
void CallbackAddress(QuendalPluginObject*, const QuendalValue*, int32_t, QuendalValue* result) {
    result->as.int64 = Address(reinterpret_cast<const void*>(Callback));
}

// Without a record the address given is 0.
void GetDJInsertDataRef(QuendalPluginObject* object, const QuendalValue*, int32_t, QuendalValue* result) {
    result->as.int64 = Address(Record(object));
}

// Needs inMovieHandle set beforehand, since the record finds the movie's sound track through it.
void Initialise(QuendalPluginObject* object, const QuendalValue*, int32_t, QuendalValue* result) {
    DJInsertData* record = Record(object);
    result->as.integer = record ? record->Initialise() : kAmbiroMissing;
}

// A band setter of the record: its gain in dB is the one argument.
template <int32_t (DJInsertData::*Setter)(float)>
void SetBands(QuendalPluginObject* object, const QuendalValue* arguments, int32_t, QuendalValue* result) {
    // The setter is a template argument because the method table holds plain functions, which have
    // no place to carry a member pointer.
    DJInsertData* record = Record(object);
    result->as.integer = record ? (record->*Setter)(arguments[0].as.single) : kAmbiroMissing;
}

// The parameter type in a signature must match the QuendalValue field its function reads, as
// Single matches arguments[0].as.single.
const QuendalMethodDefinition kMethods[] = {
    {"GetProcessDataCallbackAddress() as Int64", CallbackAddress<insertProcessDataCallback>},
    {"GetResetDataCallbackAddress() as Int64", CallbackAddress<insertResetDataCallback>},
    {"GetFinalizeDataCallbackAddress() as Int64", CallbackAddress<insertFinalizeDataCallback>},
    {"GetDJInsertDataRef() as Int64", GetDJInsertDataRef},
    {"Initialise() as Integer", Initialise},
    {"SetBass(inAmount as Single) as Integer", SetBands<&DJInsertData::SetBass>},
    {"SetMid(inAmount as Single) as Integer", SetBands<&DJInsertData::SetMid>},
    {"SetTreble(inAmount as Single) as Integer", SetBands<&DJInsertData::SetTreble>},
};

} // namespace

int32_t RegisterDJInsertClass(const platform::plugin::HostFunctions& host) {
    // Static, so that the definition whose address the host is given outlives this call.
    static const QuendalClassDefinition definition =
        RecordClass<DJInsertData>("DJInsert", kProperties, kMethods);
    return host.registerClass(&definition);
}

} // namespace Ambiro
