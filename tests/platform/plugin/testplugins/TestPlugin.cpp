// A small plug-in library for the host's tests, built the way Ambiro is: each object keeps
// the address of its native record in its data area, strings are locked while kept, and
// RunThread starts a task that reports by events on the main event queue and ends on the
// object's notification queue.
#include "fourcc/FourCC.h"
#include "plugin/PluginABI.h"
#include "plugin/PluginClient.h"
#include "tasks/Event.h"
#include "tasks/EventQueue.h"
#include "tasks/NotificationQueue.h"
#include "tasks/Task.h"

#include <cstdint>
#include <string>

namespace {

using platform::FourCC;
namespace tasks = platform::tasks;

// Filled by PluginEntry before it registers anything. The callbacks below reach the host only
// through this table, so none of them may run before resolve has succeeded.
platform::plugin::HostFunctions host;
// Number of LoaderRecords in existence, raised by Construct and lowered by Destruct. TestPoint
// objects are not counted, as that class has no callbacks.
int32_t liveObjects = 0;

// Native state behind one TestLoader object. The order of the last two members matters: members
// are destroyed in reverse, so task goes first and is joined while notifyQueue, on which it
// reports its end, still exists.
struct LoaderRecord {
    int32_t channelIndex = 1;
    int64_t trackSize = 0;
    double foundBPM = 0.0;
    bool usePitchLock = false;
    float bass = 0.0f;
    // Either null or a string on which the record holds one reference. It is changed through
    // host.replace, which keeps the count right, and given up in Destruct.
    QuendalString* fileLocation = nullptr;
    tasks::NotificationQueue notifyQueue;
    tasks::Task task;
};

// The data area holds a pointer to the record, not the record itself, hence the double
// indirection. Valid only between Construct and Destruct of the object.
LoaderRecord& Record(QuendalPluginObject* object) {
    return **static_cast<LoaderRecord**>(host.objectData(object));
}

// Puts the record's address at offset 0 of the data area, where both Record and the
// myParametersRef property look for it.
void Construct(QuendalPluginObject* object) {
    *static_cast<LoaderRecord**>(host.objectData(object)) = new LoaderRecord;
    ++liveObjects;
}

// The string is given up while the record can still be reached. RunLoader does not use
// fileLocation, so this need not wait for the task to be joined.
void Destruct(QuendalPluginObject* object) {
    LoaderRecord* record = &Record(object);
    host.stringUnlock(record->fileLocation);
    delete record; // joins the task
    --liveObjects;
}

// The task: three stage messages, then the result 7 on the notification queue.
int32_t RunLoader(LoaderRecord* record) {
    // Counts from 1, because the stage is also the factor for the value: with foundBPM at 120 the
    // events carry 120, 240 and 360.
    for (uint32_t stage = 1; stage <= 3; ++stage) {
        tasks::Event event(FourCC("TSTH"), FourCC("TStm"));
        // The address goes out as a 64-bit integer, so a receiver can match it with the object's
        // myParametersRef and tell the messages of several loaders apart.
        event.setInt64(FourCC("TSpa"), int64_t(reinterpret_cast<intptr_t>(record)));
        // Read from the record when the event is built, not copied when the task starts, so
        // ChannelIndex and FoundBPM have to be set before RunThread is called.
        event.setInt32(FourCC("TSch"), record->channelIndex);
        event.setInt32(FourCC("TSqu"), int32_t(record->notifyQueue.id()));
        event.setInt32(FourCC("TSst"), int32_t(stage));
        event.setDouble(FourCC("TSvl"), record->foundBPM * stage);
        tasks::MainEventQueue().post(std::move(event));
    }
    // Arrives as param3 of the notification that ends the task.
    return 7;
}

// Rows with accessors go through the record. myParametersRef has none, so the host reads it
// straight from the data area at the offset in the last field, 0. A getter fills the union member
// that belongs to the type in its row, so type and member must be changed together.
const QuendalPropertyDefinition kLoaderProperties[] = {
    {"myParametersRef", kQuendalTypeInt64, kQuendalPropertyReadOnly, nullptr, nullptr, 0, 0},
    {"ChannelIndex", kQuendalTypeInteger, 0,
     [](QuendalPluginObject* object, intptr_t, QuendalValue* value) {
         value->as.integer = Record(object).channelIndex;
     },
     [](QuendalPluginObject* object, intptr_t, const QuendalValue* value) {
         Record(object).channelIndex = value->as.integer;
     },
     0, 0},
    {"TrackSize", kQuendalTypeInt64, 0,
     [](QuendalPluginObject* object, intptr_t, QuendalValue* value) {
         value->as.int64 = Record(object).trackSize;
     },
     [](QuendalPluginObject* object, intptr_t, const QuendalValue* value) {
         Record(object).trackSize = value->as.int64;
     },
     0, 0},
    {"FoundBPM", kQuendalTypeDouble, 0,
     [](QuendalPluginObject* object, intptr_t, QuendalValue* value) {
         value->as.real = Record(object).foundBPM;
     },
     [](QuendalPluginObject* object, intptr_t, const QuendalValue* value) {
         Record(object).foundBPM = value->as.real;
     },
     0, 0},
    {"UsePitchLock", kQuendalTypeBoolean, 0,
     [](QuendalPluginObject* object, intptr_t, QuendalValue* value) {
         value->as.boolean = Record(object).usePitchLock ? 1 : 0;
     },
     [](QuendalPluginObject* object, intptr_t, const QuendalValue* value) {
         // Stores true for exactly 1 and false for any other value.
         Record(object).usePitchLock = value->as.boolean == 1;
     },
     0, 0},
    {"FileLocation", kQuendalTypeString, 0,
     [](QuendalPluginObject* object, intptr_t, QuendalValue* value) {
         // The host takes over one reference of a returned string.
         host.stringLock(Record(object).fileLocation);
         value->as.string = Record(object).fileLocation;
     },
     [](QuendalPluginObject* object, intptr_t, const QuendalValue* value) {
         // The argument's own reference is left alone: replace takes a new one for the record and
         // drops the one on the previous string.
         host.replace(Record(object).fileLocation, value->as.string);
     },
     0, 0},
    {"RackWindowHandle", kQuendalTypeInteger, 0,
     [](QuendalPluginObject*, intptr_t, QuendalValue* value) { value->as.integer = -1; },
     [](QuendalPluginObject*, intptr_t, const QuendalValue*) {}, 0, 0},
    {"NotifyQueue", kQuendalTypeInteger, 0,
     [](QuendalPluginObject* object, intptr_t, QuendalValue* value) {
         // Hands out the id only; the queue itself stays with the record and ends with it.
         value->as.integer = int32_t(Record(object).notifyQueue.id());
     },
     nullptr, 0, 0},
    // A getter that answers with another type than it registered.
    {"Broken", kQuendalTypeString, 0,
     [](QuendalPluginObject*, intptr_t, QuendalValue* value) {
         // Changes the type tag along with the value, so the host can see that the answer is not
         // the string it asked for.
         value->type = kQuendalTypeDouble;
         value->as.real = 1.0;
     },
     nullptr, 0, 0},
};

// The signature text declares the parameters and the result. The functions ignore the argument
// count and read by position and type, so a change to a signature needs the same change in its
// function.
const QuendalMethodDefinition kLoaderMethods[] = {
    {"RunThread() as Integer",
     [](QuendalPluginObject* object, const QuendalValue*, int32_t, QuendalValue* result) {
         LoaderRecord* record = &Record(object);
         // The script gets the status of start, not the task's own result, which comes later on
         // the notification queue. The lambda may hold the bare pointer because deleting the
         // record joins the task first.
         result->as.integer =
             record->task.start([record] { return RunLoader(record); }, record->notifyQueue.id(),
                                int64_t(reinterpret_cast<intptr_t>(record)), 0);
     }},
    {"SetBass(inAmount as Single) as Integer",
     [](QuendalPluginObject* object, const QuendalValue* arguments, int32_t, QuendalValue* result) {
         Record(object).bass = arguments[0].as.single;
         // The amount is stored even when it is refused: 1.5 gives -50 and Bass() then returns
         // 1.5, while 1.0 gives 0.
         result->as.integer = arguments[0].as.single > 1.0f ? -50 : 0;
     }},
    {"Bass() as Single", [](QuendalPluginObject* object, const QuendalValue*, int32_t,
                            QuendalValue* result) { result->as.single = Record(object).bass; }},
    {"Describe(inPrefix as String, inCount as Integer, inWide as Int64, inOn as Boolean) as String",
     [](QuendalPluginObject* object, const QuendalValue* arguments, int32_t, QuendalValue* result) {
         // With prefix "p", 2, 3, True and a file location of "f" this gives "p 2 3 on f". Without
         // a file location text() reads empty and the result ends in a space.
         std::string text =
             std::string(host.text(arguments[0].as.string)) + " " + std::to_string(arguments[1].as.integer) +
             " " + std::to_string(arguments[2].as.int64) + (arguments[3].as.boolean != 0 ? " on " : " off ") +
             std::string(host.text(Record(object).fileLocation));
         // The reference that comes with the new string passes to the host in the result, so it is
         // not unlocked here.
         result->as.string = host.stringCreate(text.data(), text.size());
     }},
    {"Forget()", [](QuendalPluginObject* object, const QuendalValue*, int32_t,
                    QuendalValue*) { host.replace(Record(object).fileLocation, nullptr); }},
};

const QuendalClassDefinition kLoaderClass{QUENDAL_PLUGIN_ABI_VERSION,
                                          "TestLoader",
                                          sizeof(LoaderRecord*),
                                          Construct,
                                          Destruct,
                                          kLoaderProperties,
                                          std::size(kLoaderProperties),
                                          kLoaderMethods,
                                          std::size(kLoaderMethods)};

// A class whose data area is all fields, with no code of its own.
struct Point {
    // The host reads and writes these fields itself at the offsets listed in kPointProperties, so
    // each field's type must keep the size its property type calls for.
    int32_t x;
    uint8_t visible;
    double weight;
};

// Both accessors are null in each row, which makes the host use the bytes at the offset. Weight is
// read-only to scripts but still changes through Grow.
const QuendalPropertyDefinition kPointProperties[] = {
    {"X", kQuendalTypeInteger, 0, nullptr, nullptr, 0, offsetof(Point, x)},
    {"Visible", kQuendalTypeBoolean, 0, nullptr, nullptr, 0, offsetof(Point, visible)},
    {"Weight", kQuendalTypeDouble, kQuendalPropertyReadOnly, nullptr, nullptr, 0, offsetof(Point, weight)},
};

const QuendalMethodDefinition kPointMethods[] = {
    {"Grow(inBy as Double)",
     [](QuendalPluginObject* object, const QuendalValue* arguments, int32_t, QuendalValue*) {
         static_cast<Point*>(host.objectData(object))->weight += arguments[0].as.real;
     }},
};

const QuendalClassDefinition kPointClass{
    QUENDAL_PLUGIN_ABI_VERSION,  "TestPoint",   sizeof(Point),           nullptr, nullptr, kPointProperties,
    std::size(kPointProperties), kPointMethods, std::size(kPointMethods)};

// Unlike methods, these take no object. LiveObjects lets a test see whether Destruct has run for
// the loaders it released.
const QuendalFunctionDefinition kFunctions[] = {
    {"RegisterMyHelpBook() as Integer",
     [](const QuendalValue*, int32_t, QuendalValue* result) { result->as.integer = -43; }},
    {"CurrentArchitecture() as Integer",
     [](const QuendalValue*, int32_t, QuendalValue* result) { result->as.integer = 1; }},
    {"LiveObjects() as Integer",
     [](const QuendalValue*, int32_t, QuendalValue* result) { result->as.integer = liveObjects; }},
    {"Scale(inValue as Double, inFactor as Integer) as Double",
     [](const QuendalValue* arguments, int32_t, QuendalValue* result) {
         result->as.real = arguments[0].as.real * arguments[1].as.integer;
     }},
};

} // namespace

// Resolving has to come first, since registration itself goes through the host table. The first
// status other than 0 is returned and the rest is then not registered.
QUENDAL_PLUGIN_EXPORT int32_t PluginEntry(QuendalResolver resolver) {
    if (!host.resolve(resolver))
        return -1;
    for (const auto* definition : {&kLoaderClass, &kPointClass}) {
        if (int32_t status = host.registerClass(definition))
            return status;
    }
    for (const auto& function : kFunctions) {
        if (int32_t status = host.registerFunction(&function))
            return status;
    }
    return 0;
}
