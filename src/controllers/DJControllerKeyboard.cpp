#include "controllers/DJControllerKeyboard.h"

#include "controllers/DJControllerRegistry.h"

#include <QGuiApplication>

namespace {

struct MultiplierRow {
    Qt::KeyboardModifier modifier;
    int move;
    int angle;
};

// Tested in this order; the first held decides. 65535 is the end of every 0-65535 scale.
constexpr MultiplierRow kMultipliers[] = {
    {Qt::ShiftModifier, 65535, 64},
    {Qt::ControlModifier, 12, 24},
    {Qt::AltModifier, 6, 12},
};
constexpr MultiplierRow kNoModifier = {Qt::NoModifier, 1, 2};

const MultiplierRow& RowFor(Qt::KeyboardModifiers modifiers) {
    for (const MultiplierRow& row : kMultipliers)
        if (modifiers.testFlag(row.modifier))
            return row;
    return kNoModifier;
}

} // namespace

int DJControllerKeyboard::MoveMultiplierFor(Qt::KeyboardModifiers modifiers) {
    return RowFor(modifiers).move;
}

int DJControllerKeyboard::AngleMoveMultiplierFor(Qt::KeyboardModifiers modifiers) {
    return RowFor(modifiers).angle;
}

int DJControllerKeyboard::MoveMultiplier() const {
    return MoveMultiplierFor(QGuiApplication::queryKeyboardModifiers());
}

int DJControllerKeyboard::AngleMoveMultiplier() const {
    return AngleMoveMultiplierFor(QGuiApplication::queryKeyboardModifiers());
}

bool DJControllerKeyboard::ButtonIsDown(const Value& elementID) {
    std::optional<Value> code = platform::script::Convert(elementID, platform::script::TypeKind::Int32);
    return code && Registry().HeldKeys.contains(int(code->integer));
}

void DJControllerKeyboard::AddToDictionaries() {
    AddToClassDictionary(Registry().KeyboardControllers,
                         QStringLiteral("--kkkk-- Added a DJControllerKeyboard to the dictionary"));
    DJController::AddToDictionaries();
}

void DJControllerKeyboard::RemoveFromDictionaries() {
    RemoveFromClassDictionary(Registry().KeyboardControllers,
                              QStringLiteral("--kkkk-- Removed a DJControllerKeyboard from the dictionary"));
    DJController::RemoveFromDictionaries();
}
