/*
 * Turns plain callables into rows of a controller's operation table: each helper declares the
 * argument and result types, then wraps the callable in a function of the table's common shape and
 * packs its result as a Value. The callable is moved into the row, so whatever it refers to must
 * stay valid for as long as the table may call it.
 */
#include "controllers/ActionRows.h"

#include "controllers/DJController.h"

#include <vector>

namespace ActionRows {

using namespace platform::script;

namespace {

std::vector<Type> Integers(size_t count) {
    // A count of 2 declares two Int32 arguments, and 0 an operation without arguments.
    return std::vector<Type>(count, Scalar(TypeKind::Int32));
}

} // namespace

void Action(ControllerInterface& table, const std::string& name, size_t integers,
            std::function<void(Arguments)> action) {
    // The calling controller is dropped, so the action is not told who runs it; one that needs to
    // know goes through ControllerAction.
    table.AddOperation(name, Integers(integers), Scalar(TypeKind::Void),
                       [action = std::move(action)](DJController&, Arguments arguments) {
                           action(arguments);
                           return Value();
                       });
}

void ControllerAction(ControllerInterface& table, const std::string& name, size_t integers,
                      std::function<void(DJControllerActions&, Arguments)> action) {
    table.AddOperation(name, Integers(integers), Scalar(TypeKind::Void),
                       [action = std::move(action)](DJController& controller, Arguments arguments) {
                           // The controller is passed on as its DJControllerActions side, so the
                           // action works on the caller's own state.
                           action(controller, arguments);
                           return Value();
                       });
}

void IntGetter(ControllerInterface& table, const std::string& name, size_t integers,
               std::function<int(Arguments)> getter) {
    table.AddOperation(name, Integers(integers), Scalar(TypeKind::Int32),
                       [getter = std::move(getter)](DJController&, Arguments arguments) {
                           // The kind given here has to match the result type declared for the
                           // row.
                           return IntegerValue(TypeKind::Int32, getter(arguments));
                       });
}

void BoolGetter(ControllerInterface& table, const std::string& name, size_t integers,
                std::function<bool(Arguments)> getter) {
    table.AddOperation(name, Integers(integers), Scalar(TypeKind::Boolean),
                       [getter = std::move(getter)](DJController&, Arguments arguments) {
                           return BooleanValue(getter(arguments));
                       });
}

void DoubleGetter(ControllerInterface& table, const std::string& name, size_t integers,
                  std::function<double(Arguments)> getter) {
    table.AddOperation(name, Integers(integers), Scalar(TypeKind::Double),
                       [getter = std::move(getter)](DJController&, Arguments arguments) {
                           return RealValue(TypeKind::Double, getter(arguments));
                       });
}

} // namespace ActionRows
