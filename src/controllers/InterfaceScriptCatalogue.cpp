/*
 * Builds the table of interface scripts once and looks up entries in it by name. Small helpers
 * make the parameter lists that recur or run through numbered names, and MakeCatalogue combines
 * them with the lists written out in place. Catalogue keeps the finished table for the rest of the
 * run, and Find walks that same table. Nothing changes the table after it is built, so callers can
 * hold on to references and pointers into it.
 */
#include "controllers/InterfaceScriptCatalogue.h"

namespace InterfaceScripts {

namespace {

// Plain int copies of the type codes, because ScriptParameterDeclaration stores its code as an int
// and a scoped enum does not convert by itself.
constexpr int kBoolean = int(ScriptTypeCode::Boolean);
constexpr int kInteger = int(ScriptTypeCode::Integer);
constexpr int kDouble = int(ScriptTypeCode::Double);
constexpr int kString = int(ScriptTypeCode::String);
constexpr int kVariant = int(ScriptTypeCode::Variant);
constexpr InterfaceScriptKind kInput = InterfaceScriptKind::Input;
constexpr InterfaceScriptKind kOutput = InterfaceScriptKind::Output;

ScriptParameterList Player() {
    return {{"inPlayer", kInteger}};
}

// The player comes first and the value second: PlayerAnd("inVolume", kInteger) gives inPlayer,
// then inVolume, both Integer. Arguments are passed by position, so swapping the two would hand
// scripts the wrong values.
ScriptParameterList PlayerAnd(std::string name, int typeCode) {
    return {{"inPlayer", kInteger}, {std::move(name), typeCode}};
}

// Gives inParam1 to inParam9, each a Variant, so a script can name at most nine values of an
// event.
ScriptParameterList ReceiveEventParameters() {
    ScriptParameterList parameters;
    for (int k = 1; k <= 9; ++k)
        parameters.push_back({"inParam" + std::to_string(k), kVariant});
    return parameters;
}

// Eight Integers in all: inPlayer, then inTimeDigits1 to inTimeDigits7.
ScriptParameterList DrawTimeParameters() {
    ScriptParameterList parameters = Player();
    for (int k = 1; k <= 7; ++k)
        parameters.push_back({"inTimeDigits" + std::to_string(k), kInteger});
    return parameters;
}

// The parameter names become variables in the source of every script that is compiled with them,
// so renaming one here breaks the bundle scripts that use it. The names of the entries are views
// of string literals, which last as long as the program, so the entries can be copied freely.
std::vector<InterfaceScriptEntry> MakeCatalogue() {
    return {
        {"Initialise", kInput, {}},
        {"ShutDown", kInput, {}},
        {"ReceiveEvent", kInput, ReceiveEventParameters()},
        {"ButtonIsDownGetter", kInput, {{"inElementID", kVariant}, {"outValue", kBoolean}}},
        {"ButtonIsDownSetter", kInput, {{"inElementID", kVariant}, {"inValue", kBoolean}}},
        {"BlankLCDScreens", kOutput, {}},
        {"ClearPlayState", kOutput, Player()},
        {"ClearTrackPosition", kOutput, Player()},
        {"ClearTime", kOutput, Player()},
        {"ClearTrack", kOutput, Player()},
        {"CrossfaderHasChanged", kOutput, {}},
        {"CrossfaderHasFinished", kOutput, {}},
        {"CurrentCDPlayerHasChanged", kOutput, {{"inNewPlayerIndex", kInteger}}},
        {"DrawBPM", kOutput, {{"inPlayer", kInteger}, {"inBPM", kDouble}, {"inShiftedBPM", kDouble}}},
        {"DrawChannelVolume", kOutput, PlayerAnd("inVolume", kInteger)},
        {"DrawCrossfader",
         kOutput,
         {{"minZ", kInteger}, {"lastZ", kInteger}, {"maxZ", kInteger}, {"centreZ", kInteger}}},
        {"DrawMasterVolume", kOutput, {{"inVolume", kInteger}}},
        {"DrawTrackLoadProgressMessage", kOutput, PlayerAnd("inMessage", kString)},
        {"DrawTrackPosition", kOutput, PlayerAnd("positionFraction", kDouble)},
        {"DrawTempo", kOutput, PlayerAnd("inTempo", kInteger)},
        {"DrawTime", kOutput, DrawTimeParameters()},
        {"DrawTrack",
         kOutput,
         {{"inPlayer", kInteger},
          {"theHundreds", kInteger},
          {"theTens", kInteger},
          {"theUnits", kInteger},
          {"totalHundreds", kInteger},
          {"totalTens", kInteger},
          {"totalUnits", kInteger},
          {"theTrackString", kString},
          {"theArtistString", kString}}},
        {"PitchBendHasChanged", kOutput, PlayerAnd("inBendAmount", kDouble)},
        {"PitchBendHasFinished", kOutput, Player()},
        {"PlaybackStateChanged", kOutput, Player()},
        {"PreferenceValueHasChanged", kOutput, {{"inPreferenceName", kString}}},
        {"RackHasBeenInitialised", kOutput, {}},
        {"SetAllLights", kOutput, {{"inState", kBoolean}}},
        {"SetCueLight", kOutput, PlayerAnd("inState", kBoolean)},
        {"SetIsCued", kOutput, Player()},
        {"SetIsPaused", kOutput, Player()},
        {"SetIsPlaying", kOutput, Player()},
        {"SetIsStuttering", kOutput, Player()},
        {"SetMixerCueLight", kOutput, PlayerAnd("inState", kBoolean)},
        {"SetPitchLockLight", kOutput, PlayerAnd("inState", kBoolean)},
        {"SetPlayLight", kOutput, PlayerAnd("inState", kBoolean)},
        {"SetPlayModeIndicator", kOutput, PlayerAnd("inPlayMode", kInteger)},
        {"SetTimeModeIndicator", kOutput, PlayerAnd("inTimeMode", kInteger)},
        {"TempoSliderHasChanged", kOutput, PlayerAnd("inTempo", kInteger)},
        {"TempoSliderHasFinished", kOutput, Player()},
    };
}

} // namespace

// A local static is built on the first call, even when several threads make that call at once, and
// later calls return the same vector.
const std::vector<InterfaceScriptEntry>& Catalogue() {
    static const std::vector<InterfaceScriptEntry> catalogue = MakeCatalogue();
    return catalogue;
}

// A plain walk over the table, with upper and lower case kept distinct: "Initialise" is found,
// "initialise" gives null.
const InterfaceScriptEntry* Find(std::string_view name) {
    for (const InterfaceScriptEntry& entry : Catalogue())
        if (entry.name == name)
            return &entry;
    return nullptr;
}

} // namespace InterfaceScripts
