#pragma once
// One compiled interface script of a controller: the engine's script compiled against its
// controller's binding table, with the named values callers hand it (its Parameters) and the
// outcome of its last compile and run.
#include "script/Script.h"
#include "script/Value.h"

#include <map>
#include <optional>
#include <string>

class DJController;

class DJControllerScript {
public:
    // Name (bytes) -> value. A script that declares no parameter has none at all.
    using ParameterDictionary = std::map<std::string, platform::script::Value>;

    // Compiles against `controller`, which answers the script's calls while it runs and must
    // outlive the script.
    explicit DJControllerScript(DJController& controller);

    // Compiles `source`; false after compile errors, which were delivered to Event_CompilerError.
    bool Compile(std::string source);
    // Declares a parameter with the zero value of its type.
    void DeclareParameter(const std::string& name, platform::script::TypeKind type);

    // Runs the script once to its end; false when a run-time error ended it (LastRuntimeError
    // is then -5). Never throws.
    bool Run();
    bool IsRunning() const { return script_.State() == platform::script::ScriptState::Running; }
    const std::string& Source() const { return script_.Source; }

    void Event_CompilerError(int line, int errorNumber);
    void Event_RuntimeError();

    std::optional<ParameterDictionary> Parameters;
    int LastCompilerError = 0;
    std::map<int, int> ErrorLines; // composed-source line -> the last error number there
    int LastRuntimeError = 0;

private:
    platform::script::Script script_;
};
