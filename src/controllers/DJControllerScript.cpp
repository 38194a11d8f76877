/*
 * Wires one script engine object to its controller at construction, then compiles and runs source
 * through it; the engine's two error callbacks end in the Event_ methods, which only store numbers
 * for callers to read afterwards.
 */
#include "controllers/DJControllerScript.h"

#include "controllers/ControllerInterface.h"
#include "controllers/DJController.h"
#include "core/time/Clock.h"

using namespace platform::script;

DJControllerScript::DJControllerScript(DJController& controller) {
    script_.Context = &controller.Interface().Bindings();
    script_.Host = &controller.RunningScriptHost();
    // Both callbacks capture this, so the object has to stay at one address for as long as script_
    // may call them.
    script_.CompilerError = [this](int line, int number, std::string_view) {
        Event_CompilerError(line, number);
    };
    script_.RuntimeErrorEvent = [this](int, const RuntimeError&) { Event_RuntimeError(); };
    // The program's clock, so that a test can step the time a run spends.
    script_.Limits.clockMicroseconds = [] { return Clock::Current().Microseconds(); };
}

bool DJControllerScript::Compile(std::string source) {
    script_.Source = std::move(source);
    return script_.Precompile();
}

void DJControllerScript::DeclareParameter(const std::string& name, TypeKind type) {
    // Parameters stays unset until the first declaration; declaring a name again puts its value
    // back to the type's default.
    if (!Parameters)
        Parameters.emplace();
    (*Parameters)[name] = DefaultValue(type);
}

bool DJControllerScript::Run() {
    return script_.Run();
}

void DJControllerScript::Event_CompilerError(int line, int errorNumber) {
    LastCompilerError = errorNumber;
    ErrorLines[line] = errorNumber;
}

void DJControllerScript::Event_RuntimeError() {
    LastRuntimeError = -5;
}
