/*
 * Presents the song loader's native record to the host as the class `SongLoader`. Accessors made
 * by templates from pointers to members read and write the record's settings and results in place,
 * converting by each field's C++ type, while the movie handles and the phone copy have getters of
 * their own. The two methods pass the call on to the record. The record is found through Host(),
 * so the host functions must be resolved before an accessor or method runs.
 */
#include "Ambiro/SongLoaderClass.h"

#include "Ambiro/AmbiroStatus.h"
#include "Ambiro/PluginHostFunctions.h"
#include "Ambiro/PluginRecordClass.h"
#include "Ambiro/PluginValues.h"
#include "Ambiro/SongLoaderData.h"

namespace Ambiro {

namespace {

// Takes the field's type out of a pointer to member: &S::AudioDeviceUID1 gives std::string, for
// which PluginTypeOf then picks kQuendalTypeString.
template <typename Member>
struct FieldOf;
template <typename Record, typename Field>
struct FieldOf<Field Record::*> {
    using Type = Field;
};

// Null for an object whose constructor got no memory, so callers test the result before using it.
SongLoaderData* Record(QuendalPluginObject* object) {
    return RecordOf<SongLoaderData>(object);
}

// Accessors of a field of the record's settings or results (`Part`).
template <auto Part, auto Member>
void GetField(QuendalPluginObject* object, intptr_t, QuendalValue* value) {
    // Without a record the value stays as the host passed it in.
    if (const SongLoaderData* record = Record(object))
        ToPluginValue(value, (record->*Part).*Member);
}

template <auto Part, auto Member>
void SetField(QuendalPluginObject* object, intptr_t, const QuendalValue* value) {
    SongLoaderData* record = Record(object);
    if (!record)
        return;
    try {
        // A text is first copied into a temporary string, so running out of memory throws before
        // the field is touched. The exception is caught here because the caller is the host.
        FromPluginValue(*value, (record->*Part).*Member);
    } catch (const std::bad_alloc&) {
        // No memory for the new text: the property keeps its value.
    }
}

// A read-write property over field `Member` of the record's `Part`.
template <auto Part, auto Member>
constexpr QuendalPropertyDefinition Field(const char* name) {
    // Part and Member are template arguments, so each property has a getter and setter of its own
    // and needs no parameter: it stays 0.
    return {name,
            PluginTypeOf<typename FieldOf<decltype(Member)>::Type>(),
            0,
            GetField<Part, Member>,
            SetField<Part, Member>,
            0,
            0};
}

// These properties reach the record's `settings`, whereas the task's code reads its choices from
// `job`.
template <auto Member>
constexpr QuendalPropertyDefinition Setting(const char* name) {
    return Field<&SongLoaderData::settings, Member>(name);
}

// Results can be written as well: a value the program sets replaces the one the task stored.
template <auto Member>
constexpr QuendalPropertyDefinition Result(const char* name) {
    return Field<&SongLoaderData::results, Member>(name);
}

// Movie handles and the phone copy are the task's: the program only reads them, so no
// value of its own can reach what the destructor disposes or frees.
void GetMovieHandle(QuendalPluginObject* object, intptr_t index, QuendalValue* value) {
    // The index is the parameter given in kProperties: 0 for OutputMovieHandle1, 1 for
    // OutputMovieHandle2. It is not checked here, so a new entry must stay within the record's two
    // movies.
    if (const SongLoaderData* record = Record(object))
        value->as.int64 = record->results.OutputMovieHandle[size_t(index)];
}

void GetPhoneTrack(QuendalPluginObject* object, intptr_t, QuendalValue* value) {
    // Emptiness is tested first because data() of an empty container need not be null; the program
    // sees 0 until there is a copy.
    if (const SongLoaderData* record = Record(object))
        value->as.int64 = record->results.iPhoneTrack.empty()
                              ? 0
                              : int64_t(reinterpret_cast<intptr_t>(record->results.iPhoneTrack.data()));
}

// The rack window is not Ambiro's business: the property exists for the program's
// binding, reads -1 and ignores what it is given.
void GetRackWindowHandle(QuendalPluginObject*, intptr_t, QuendalValue* value) {
    value->as.integer = -1;
}
void SetRackWindowHandle(QuendalPluginObject*, intptr_t, const QuendalValue*) {}

// The null setter goes with the read-only flag; `parameter` comes back to the getter as its second
// argument, which lets one getter serve several properties.
constexpr QuendalPropertyDefinition ReadOnly(const char* name, int32_t type, QuendalGetter getter,
                                             intptr_t parameter = 0) {
    return {name, type, kQuendalPropertyReadOnly, getter, nullptr, parameter, 0};
}

using S = SongLoaderSettings;
using R = SongLoaderResults;

const QuendalPropertyDefinition kProperties[] = {
    // The data area holds the record's address: the host reads it there.
    {"myParametersRef", kQuendalTypeInt64, kQuendalPropertyReadOnly, nullptr, nullptr, 0, 0},
    Setting<&S::NumberOfMoviesNeeded>("NumberOfMoviesNeeded"),
    Setting<&S::ChannelIndex>("ChannelIndex"),
    Setting<&S::AudioDeviceUID1>("AudioDeviceUID1"),
    Setting<&S::AudioDeviceUID2>("AudioDeviceUID2"),
    Setting<&S::FileLocation>("FileLocation"),
    Setting<&S::FileName>("FileName"),
    Setting<&S::NumberOfSecondsForStartPoint>("NumberOfSecondsForStartPoint"),
    Setting<&S::NumberOfSecondsForAutoGain>("NumberOfSecondsForAutoGain"),
    Setting<&S::FractionOfSongForBPM>("FractionOfSongForBPM"),
    Setting<&S::StopBPMCalculationOnInitialEstimate>("StopBPMCalculationOnInitialEstimate"),
    Setting<&S::CalculateStartPoint>("CalculateStartPoint"),
    Setting<&S::CalculateAutoGain>("CalculateAutoGain"),
    Setting<&S::CalculateBPM>("CalculateBPM"),
    Setting<&S::UsePitchLock>("UsePitchLock"),
    Setting<&S::TaskWeight>("TaskWeight"),
    {"RackWindowHandle", kQuendalTypeInteger, 0, GetRackWindowHandle, SetRackWindowHandle, 0, 0},
    Setting<&S::ForceDisposalOfMoviesOnDestroy>("ForceDisposalOfMoviesOnDestroy"),
    Setting<&S::iTunesUniqueID>("iTunesUniqueID"),
    Setting<&S::iPhoneDevicePtr>("iPhoneDevicePtr"),
    ReadOnly("iPhoneTrackPtr", kQuendalTypeInt64, GetPhoneTrack),
    Setting<&S::iPhoneAFCConnectionPtr>("iPhoneAFCConnectionPtr"),
    Result<&R::FoundStartPoint>("FoundStartPoint"),
    Result<&R::FoundAutoGain>("FoundAutoGain"),
    Result<&R::FoundBPM>("FoundBPM"),
    ReadOnly("OutputMovieHandle1", kQuendalTypeInt64, GetMovieHandle, 0),
    ReadOnly("OutputMovieHandle2", kQuendalTypeInt64, GetMovieHandle, 1),
    Result<&R::DurationOfFirstSoundTrack>("DurationOfFirstSoundTrack"),
};

void RunThread(QuendalPluginObject* object, const QuendalValue*, int32_t, QuendalValue* result) {
    SongLoaderData* record = Record(object);
    // What is passed is the address of the data area, not of the record: the record's own address
    // is the value stored there.
    result->as.integer =
        record ? record->RunThread(int64_t(reinterpret_cast<intptr_t>(Host().objectData(object))))
               : kAmbiroMissing;
}

void FirstSoundTrackIsAProtectedAAC(QuendalPluginObject* object, const QuendalValue*, int32_t,
                                    QuendalValue* result) {
    const SongLoaderData* record = Record(object);
    // An object without a record answers false, just as one whose record says no.
    result->as.boolean = record && record->FirstSoundTrackIsAProtectedAAC() ? 1 : 0;
}

// Each function must fill the member of the result that its declaration names: `integer` for
// Integer, `boolean` for Boolean.
const QuendalMethodDefinition kMethods[] = {
    {"RunThread() as Integer", RunThread},
    {"FirstSoundTrackIsAProtectedAAC() as Boolean", FirstSoundTrackIsAProtectedAAC},
};

} // namespace

int32_t RegisterSongLoaderClass(const platform::plugin::HostFunctions& host) {
    // Static, so that the address given to the host stays valid after this function returns; the
    // property and method tables it points to last as long.
    static const QuendalClassDefinition definition =
        RecordClass<SongLoaderData>("SongLoader", kProperties, kMethods);
    return host.registerClass(&definition);
}

} // namespace Ambiro
