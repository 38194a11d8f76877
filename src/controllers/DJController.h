#pragma once
// One loaded controller: the object its bundle's scripts run against. It carries the
// bundle's identity and compiled scripts, runs named scripts with named values (the program
// lights the hardware this way), turns input into runs of the bundle's ReceiveEvent script,
// keeps byte buffers for the scripts under handles, and answers the scripts' calls through
// its class's binding table.
//
// Scripts run on the main thread only. A script is never started while it runs: a call that
// would re-enter a running script (on the same thread, the only way it can happen) is
// refused, queued or answered neutrally, never waited on.
//
// Make controllers with std::make_shared: registering one shares it with the registries.
#include "controllerprefs/DJControllerIdentity.h"
#include "controllers/DJControllerActions.h"
#include "controllers/DJControllerObjectWithInterfaceScripts.h"
#include "controllers/DJControllerRegistry.h"
#include "controllers/DJControllerScript.h"
#include "controllers/ScriptMemoryBlockRegistry.h"
#include "roles/controllers/DJControllers.h"

#include <QImage>
#include <QString>

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class ControllerInterface;
class DJControllerPreference;
class DJControllerScriptTimer;
namespace platform::bundle {
class Bundle;
class PlistValue;
} // namespace platform::bundle

class DJController : public DJControllerActions,
                     public DJControllerScripts,
                     public DJControllerObjectWithInterfaceScripts,
                     public DJControllerIdentity,
                     public std::enable_shared_from_this<DJController> {
public:
    using Value = platform::script::Value;
    using ScriptDictionary = std::map<std::string, std::shared_ptr<DJControllerScript>>;
    // PrefName -> option, in the order declared (a later declaration of a name takes the
    // earlier one's place).
    using PreferenceDictionary = std::vector<std::pair<std::string, std::unique_ptr<DJControllerPreference>>>;
    // Timer name -> the bundle's script timer of that name.
    using TimerDictionary = std::map<std::string, std::unique_ptr<DJControllerScriptTimer>>;

    // Results of running a script by name.
    static constexpr int kNoSuchScript = -1;
    static constexpr int kWrongNumberOfParameters = -2;
    static constexpr int kParameterError = -3;
    static constexpr int kNoSuchTimer = -4;
    static constexpr int kRuntimeError = -5;
    // ReceiveEvent calls held while the ReceiveEvent script runs, at most.
    static constexpr size_t kMaxPendingEvents = 256;

    explicit DJController(DJControllerRegistry& registry);
    ~DJController() override;

    // The operations and properties this class's scripts may name.
    virtual const ControllerInterface& Interface() const;

    // The registry the controller enters, with the run's other controller state.
    DJControllerRegistry& Registry() const { return registry_; }

    // Identity. UniqueID is the four-character code packed big-endian.
    uint32_t GetUniqueID() const override { return UniqueID; }
    void SetUniqueID(uint32_t value);
    // Four bytes of text; a shorter text is padded with blanks, a longer one cut.
    void SetUniqueID(const std::string& code);

    // Registries: Controllers and AllControllers, replacing an entry of the same identity.
    virtual void AddToDictionaries();
    // Out of Controllers only: the controller stays listed among all loaded ones.
    virtual void RemoveFromDictionaries();
    // Runs the "Initialise" script; whether the controller is ready.
    virtual bool Initialise();
    // Runs the "ShutDown" script at quit.
    virtual void ShutDown();

    // Interface scripts.
    void AddInterfaceScript(const std::string& name, std::shared_ptr<DJControllerScript> script) override;
    void SetGenericCodeBefore(const std::string& text) override { GenericCodeBefore = text; }
    std::string GetGenericCodeBefore() const override { return GenericCodeBefore; }
    void SetGenericCodeAfter(const std::string& text) override { GenericCodeAfter = text; }
    std::string GetGenericCodeAfter() const override { return GenericCodeAfter; }
    bool HasInterfaceScript(const QString& name) override;
    bool HasInterfaceScript(const std::string& name);
    int CallInterfaceScript(const QString& name, const QVariantList& values) override;
    // `values` alternate a parameter name and its value. 0, or one of the codes above; -5 also
    // for a call that re-enters the script while it runs (it is not run again).
    int CallInterfaceScript(const std::string& name, std::span<const Value> values);

    // One input event: its values become the ReceiveEvent script's inParam1, inParam2, ... and
    // the script runs. An event that arrives while the script runs waits in a queue and runs
    // right after, in order. The handles in `releaseAfter` are released once the run that
    // consumes the event is over (at once when the event is dropped).
    void ReceiveEvent(std::vector<Value> values, std::vector<int32_t> releaseAfter = {});
    // Script timers by name. For a name the controller has no timer of, the setters and Reset
    // change nothing and the getters answer -1, each after a "--tttt--" line. A mode outside
    // 0-2 is refused with a "--tttt--" line. Periods are milliseconds; a repeating timer fires
    // at most once a millisecond whatever period it is given.
    void Timer_SetPeriod(const std::string& timerName, int32_t periodMs);
    void Timer_SetMode(const std::string& timerName, int32_t mode);
    int32_t Timer_GetPeriod(const std::string& timerName);
    int32_t Timer_GetMode(const std::string& timerName);
    void Timer_Reset(const std::string& timerName);
    bool Timer_Exists(const std::string& timerName);
    // Runs one of a timer's scripts as CallInterfaceScript runs the controller's: -4 without
    // such a timer, then the codes above.
    int Timer_CallInterfaceScript(const std::string& timerName, const std::string& scriptName,
                                  std::span<const Value> values);
    // Switches every script timer off: after the controller shut down and before the program
    // quits, nothing of it may run any more.
    void StopScriptTimers();

    // The same for memory-block handles, stored as Integers.
    void ReceiveEventArray(const std::vector<int32_t>& handles, std::vector<int32_t> releaseAfter = {});
    // Events dropped because the queue was full.
    int64_t DroppedEvents() const { return droppedEvents_; }

    // Held buttons: the bundle's ButtonIsDownGetter/-Setter scripts when it has them, else
    // CurrentlyPressedButtons. A call that re-enters its running script answers False and
    // stores nothing.
    bool ButtonIsDown(const Value& elementID) override;
    void SetButtonIsDown(const Value& elementID, bool value) override;

    // Parameters of the controller's interface scripts. Without a script or parameter of that
    // name: the type's zero value (Nil for a Variant). Throws NilObjectException when the
    // controller has no interface scripts at all or the script declares no parameters.
    Value GetVariantParameterValue(const std::string& scriptName, const std::string& parameterName);
    Value GetParameterValue(const std::string& scriptName, const std::string& parameterName,
                            platform::script::TypeKind type);
    // Writes a declared parameter of one of the controller's scripts (how a ButtonIsDownGetter
    // script gives its answer); an undeclared one is ignored.
    void SetVariantParameterValue(const std::string& scriptName, const std::string& parameterName,
                                  const Value& value);

    // Properties kept for the controller's lifetime, shared by its scripts.
    void SetProperty(const std::string& name, const Value& value);
    void RemoveProperty(const std::string& name);
    Value GetProperty(const std::string& name);
    void DebugLog(const std::string& text);
    // Waits `seconds`, clamped to 0-2 s (NaN: 0), without serving events; never past the
    // time budget of the script run under way, and not at all once the runs are stopped.
    void DateTime_Delay(double seconds);
    static int64_t DelayMicroseconds(double seconds);
    uint32_t App_GetVersion() const;
    QString App_GetShortVersion() const;

    // Memory blocks by handle (the handle rules are ScriptMemoryBlockRegistry's). A handle that
    // is not registered logs a "--mmmm--" line and gives the zero answer; a released one throws
    // NilObjectException; an access outside a block throws OutOfBoundsException before any byte
    // is written.
    int32_t MemoryBlock_NewMemoryBlock(int64_t size);
    // Only an address inside a live block of this controller gives a block: a view to that
    // block's end (a kind of controller may know further memory). Any other address gives 0.
    virtual int32_t MemoryBlock_NewMemoryBlockFromPtr(int64_t address);
    void MemoryBlock_Release(int32_t handle);
    int32_t MemoryBlock_AddMemoryBlockToScriptMemoryBlockDictionary(std::shared_ptr<MemoryBlock> block);
    // A value of `width` bytes (1, 2, 4, 8) in the block's byte order, as the low bits of 64.
    // `member` names the caller in the log line.
    uint64_t MemoryBlock_Read(int32_t handle, int64_t offset, int width, const char* member);
    void MemoryBlock_Write(int32_t handle, int64_t offset, int width, uint64_t bits, const char* member);
    int32_t MemoryBlock_GetMemoryBlockSizeFromHash(int32_t handle);
    int64_t MemoryBlock_GetMemoryBlockAddressFromHash(int32_t handle);
    std::string MemoryBlock_GetStringValue(int32_t handle, int64_t offset, int64_t length);
    // Writes `length` bytes from `offset`: the text's bytes, cut or padded with zero bytes.
    void MemoryBlock_SetStringValue(int32_t handle, int64_t offset, const std::string& value, int64_t length);
    // Works as memmove within one block.
    void MemoryBlock_CopyBytes(int32_t source, int32_t destination, int64_t sourceOffset, int64_t count,
                               int64_t destinationOffset);
    enum class BitwiseOperation { And, Or, XOr };
    // result[k] = a[k] op b[k] for every byte of a, 0 past the end of b. The result must be at
    // least as long as a; it may be a or b.
    void MemoryBlock_BigBitwise(BitwiseOperation operation, int32_t a, int32_t b, int32_t result);
    void MemoryBlock_BigBitwiseOnesComplement(int32_t source, int32_t result);
    void MemoryBlock_SetIsLittleEndian(int32_t handle, bool value);
    bool MemoryBlock_GetIsLittleEndian(int32_t handle);

    // Writes the line through the controller log when the bundle asks for debug messages.
    void Log(const QString& text) const;

    // --- Jog-wheel input (DJControllerJogWheelInput.cpp) -------------------------------------
    // The signed movement between two readings of a counter that runs 0..maximum and wraps.
    int32_t GetJogDeltaWithPotentialCrossover(int32_t newValue, int32_t lastValue, int32_t maximum) const;
    // Sizes and clears the build-up state of decks 1..decks (0-16; others raise the
    // out-of-bounds error before anything changes).
    void InitialiseJogWheelSensitivityDetection(int32_t decks);
    // One jog tick through the build-up threshold: passed on once the wheel has turned more
    // than threshold x 5 degrees since a pause of 250 ms, or at once while the deck stutters.
    void SensitiveProcessJogWheelCommand(int32_t deck, const Value& elementID, int32_t increment,
                                         int32_t threshold, int32_t mode);
    // Queues one jog tick on deck `deck`'s track-search (mode 0) or pitch-bend (mode 1) timer
    // and arms it; other modes, a hidden deck and no rack queue nothing. `timeReceived` in
    // microseconds of the clock in use.
    virtual void ProcessJogWheelCommand(int32_t deck, const Value& elementID, int32_t increment,
                                        double timeReceived, int32_t mode);
    // Per deck (index deck - 1): the sum of absolute increments since the build-up started,
    // when it started and when a tick last passed (microseconds). Empty until initialised.
    std::vector<int64_t> JogWheelSensitivityBuildUp;
    std::vector<double> JogWheelSensitivityLastStartTime;
    std::vector<double> JogWheelSensitivityLastUsedActionTime;

    // The bundle's Info.plist values every controller needs: name, minimum program version,
    // identity text, version texts, web page and debug switch. All are read and stored before
    // any is tested; false (after a "--!!!!--" line) when a required one is missing or
    // malformed, and after an error box when the bundle needs a newer program.
    virtual bool LoadValuesFromBundleInfoPlist(const platform::bundle::Bundle& bundle);
    // The options the bundle declares under ControllerPrefsOptions: true without any or when
    // every element was read; false at the first bad element, keeping those read before it.
    virtual bool LoadControllerPreferenceOptionsFromBundleInfoPlist(const platform::bundle::Bundle& bundle);
    // The value in use of the option of that PrefName: a Boolean for a switch, a String for a
    // choice; Nil for an empty or undeclared name.
    Value GetPreferenceOption(const std::string& prefName);

    // Info.plist values read leniently: the text of a string, the flag of a boolean, a number
    // as a 32-bit Integer (cut toward zero, held inside the range); for anything else and for
    // no value, the empty text, False or 0.
    static QString GetStringFromCFObject(const platform::bundle::PlistValue* value);
    static bool GetBooleanFromCFObject(const platform::bundle::PlistValue* value);
    static int32_t GetIntegerFromCFObject(const platform::bundle::PlistValue* value);
    // "x.y.z" packed as the program version is, with a low byte of 0; nothing unless there are
    // exactly three fields. A field counts by the decimal number it starts with (0 for none,
    // held inside the 32-bit range); fields above 255 carry into the one above.
    static std::optional<uint32_t> PackMinimumVersion(const QString& text);

    // Bundle values.
    bool Initialised = false;
    std::optional<std::map<std::string, Value>> PersistentControllerProperties;
    uint32_t UniqueID = 0;
    QString ControllerMinimumQuendalVersion;
    QString ControllerUniqueID;
    QString ControllerVersionString;
    QString ControllerGetInfoString;
    std::shared_ptr<DJControllerScript> InitialiseScript;
    std::shared_ptr<DJControllerScript> ReceiveEventScript;
    std::shared_ptr<DJControllerScript> ShutDownScript;
    std::optional<ScriptDictionary> InterfaceScripts;
    std::optional<ScriptMemoryBlockRegistry> ScriptMemoryBlocks;
    QString ControllerName;
    std::shared_ptr<DJControllerScript> ButtonIsDownGetterScript;
    std::shared_ptr<DJControllerScript> ButtonIsDownSetterScript;
    QString ControllerMoreInfoURL;
    int LocationType = 0;
    bool ControllerWriteDebugMessages = false;
    std::string GenericCodeBefore;
    std::string GenericCodeAfter;
    std::optional<PreferenceDictionary> ControllerPreferenceValues;
    std::optional<TimerDictionary> ScriptTimers;
    // The bundle's 64 x 64 picture with its mask as alpha; null when it has none.
    QImage ThumbnailPic;

    // Answers the running scripts' calls through Interface().
    platform::script::ScriptHost& RunningScriptHost();

protected:
    // DJController's own rows, behind the action set's.
    static void AddControllerRows(ControllerInterface& table);
    static void AddJogWheelInputRows(ControllerInterface& table);
    // Enters the controller in, or takes it out of, its class's own dictionary (made when
    // missing), logging `line`; the input classes do this besides the shared registries.
    void AddToClassDictionary(std::optional<ControllerDictionary>& dictionary, const QString& line);
    void RemoveFromClassDictionary(std::optional<ControllerDictionary>& dictionary, const QString& line);

private:
    class Host;
    struct PendingEvent {
        std::vector<Value> values;
        std::vector<int32_t> releaseAfter;
    };

    DJControllerScript* FindInterfaceScript(const std::string& name) const;
    // Checks `values` against the script's parameters, stores them and runs it; the result
    // of CallInterfaceScript. `prefix` starts the log lines ("--cccc--", "--tttt--").
    int RunWithValues(const std::shared_ptr<DJControllerScript>& script, const QString& shownName,
                      std::span<const Value> values, const QString& prefix);
    // The timer of that name, made the dictionary when missing; null after logging
    // "--tttt-- <member> has a KeyNotFoundException" when there is none.
    DJControllerScriptTimer* FindTimer(const std::string& timerName, const char* member);
    // The parameters of the named interface script; null without such a script.
    const DJControllerScript::ParameterDictionary* ParametersOf(const std::string& scriptName) const;
    ScriptMemoryBlockRegistry& Blocks();
    // The block of a live handle; null after logging for an unregistered one; throws for a
    // released one.
    MemoryBlock* Lookup(int32_t handle, const char* member);
    // Lookup for the later operands of an operation over `bytesToWorkOn` bytes of the first.
    MemoryBlock* LookupOperand(int32_t handle, const char* member, size_t bytesToWorkOn);
    // Runs the script; after a run of the ReceiveEvent script, the events that arrived during it.
    bool RunScript(const std::shared_ptr<DJControllerScript>& script);
    void RunEvent(PendingEvent event);
    void RunPendingEvents();
    void ReleaseAll(const std::vector<int32_t>& handles);

    DJControllerRegistry& registry_;
    std::unique_ptr<Host> host_;
    bool registered_ = false;
    std::deque<PendingEvent> pendingEvents_;
    bool runningPendingEvents_ = false;
    int64_t droppedEvents_ = 0;
};
