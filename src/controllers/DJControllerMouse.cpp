/*
 * Feeds mouse events to a controller bundle's scripts and gives those scripts the held state and
 * double-click time to work with. Initialise fills the double-click time before the base class
 * runs; after that, events arrive through ReceiveEvent, are converted to script values and go on
 * to the base class. The held flag is not derived from those events: a script sets it through its
 * table row, and ButtonIsDown just reads it back.
 */
#include "controllers/DJControllerMouse.h"

#include "controllers/ControllerInterface.h"
#include "controllers/DJControllerRegistry.h"
#include "controllers/ScriptValues.h"

#include <QGuiApplication>
#include <QStyleHints>

using namespace platform::script;

// The table is built on the first call and shared by every mouse controller, so its rows capture
// no object and take the controller as an argument. The downcasts rely on this table being used
// with a DJControllerMouse only.
const ControllerInterface& DJControllerMouse::Interface() const {
    static const ControllerInterface table = [] {
        ControllerInterface rows;
        AddActions(rows);
        AddControllerRows(rows);
        rows.AddProperty(
            "MouseButtonIsDown", Scalar(TypeKind::Boolean),
            [](DJController& controller) {
                return BooleanValue(static_cast<DJControllerMouse&>(controller).MouseButtonIsDown);
            },
            [](DJController& controller, const Value& value) {
                static_cast<DJControllerMouse&>(controller).MouseButtonIsDown = value.integer != 0;
            });
        // Given a reader but no writer, unlike the row above.
        rows.AddProperty("DoubleClickTime", Scalar(TypeKind::Double), [](DJController& controller) {
            return RealValue(TypeKind::Double, static_cast<DJControllerMouse&>(controller).DoubleClickTime);
        });
        return rows;
    }();
    return table;
}

bool DJControllerMouse::ButtonIsDown(const Value&) {
    return MouseButtonIsDown;
}

bool DJControllerMouse::Initialise() {
    // Comes before the base call so that the bundle's Initialise script can already read
    // DoubleClickTime.
    GetDoubleClickInterval();
    return DJController::Initialise();
}

void DJControllerMouse::GetDoubleClickInterval() {
    // An interval of 500 ms becomes 500 * 60 / 1000 = 30 ticks.
    DoubleClickTime = TicksForMilliseconds(QGuiApplication::styleHints()->mouseDoubleClickInterval());
}

void DJControllerMouse::AddToDictionaries() {
    AddToClassDictionary(Registry().MouseControllers,
                         QStringLiteral("--oooo-- Added a DJControllerMouse to the dictionary"));
    DJController::AddToDictionaries();
}

void DJControllerMouse::RemoveFromDictionaries() {
    RemoveFromClassDictionary(Registry().MouseControllers,
                              QStringLiteral("--oooo-- Removed a DJControllerMouse from the dictionary"));
    DJController::RemoveFromDictionaries();
}

void DJControllerMouse::ReceiveEvent(const QVariantList& values) {
    std::vector<Value> converted;
    converted.reserve(size_t(values.size()));
    for (const QVariant& value : values)
        converted.push_back(ScriptValues::FromQVariant(value));
    DJController::ReceiveEvent(std::move(converted));
}
