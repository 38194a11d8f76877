#pragma once
// What every deck action of the controllers runs before it acts: the rack, the deck's
// visibility, its loaded track and its loading lock, in that order, each looked up afresh.
// A deck the rack lacks raises the nil-object error at its first lookup; a deck number
// outside the environment's tables (below 0, above 4) raises the out-of-bounds error where the
// environment is asked first. Main thread only.
#include "controllers/ControllerInterface.h"
#include "roles/rack/Rack.h"

class DJControllerActions;

namespace DeckFrame {

// The steps an action runs besides the rack's, in the frame's order.
enum Steps : unsigned {
    kRackOnly = 0,
    kVisible = 1,    // the deck's pair is not hidden
    kTrack = 2,      // the environment has the deck's movie
    kNotLoading = 4, // CDPlayer_NotLockedWhilstLoading, asked on the action set
};

// The rack when the steps pass for deck `deck`, else null.
Rack* Passing(DJControllerActions& actions, int deck, unsigned steps);
RackDeck& Deck(const Rack& rack, int deck);
// Whether the audio environment holds deck `deck`'s movie (False without an environment).
bool TrackPresent(int deck);

// The argument types and the conversions of the action rows.
using platform::script::Type;
using platform::script::TypeKind;
using platform::script::Value;
inline const Type kInteger = platform::script::Scalar(TypeKind::Int32);
inline const Type kBoolean = platform::script::Scalar(TypeKind::Boolean);
inline const Type kDouble = platform::script::Scalar(TypeKind::Double);
inline const Type kSingle = platform::script::Scalar(TypeKind::Single);
inline const Type kString = platform::script::Scalar(TypeKind::String);
inline const Type kVoid = platform::script::Scalar(TypeKind::Void);
inline int Int(const Value& value) {
    return int(value.integer);
}
Value Integer(int value);

// The rows of each group (DJControllerDeckActions.cpp, DJControllerTrackInfoActions.cpp,
// DJControllerJogActions.cpp).
void AddTransportActions(ControllerInterface& table);
void AddSelectionAndTrackInfoActions(ControllerInterface& table);
void AddJogAndPositionActions(ControllerInterface& table);

} // namespace DeckFrame
