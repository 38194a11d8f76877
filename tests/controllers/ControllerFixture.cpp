/*
 * Builds controllers and scripts for tests without any bundle on disk. A test makes a controller
 * in its own registry, then hands it script bodies, which are put behind the loader's own
 * parameter prelude, compiled, and stored by name and, for five names, in a slot as well.
 * Registering the controller is left to the test. Captured console lines are cut down to their
 * texts for comparison.
 */
#include "ControllerFixture.h"

#include "controllers/ScriptLoading.h"
#include "script/ScriptTypes.h"

#include <gtest/gtest.h>

using namespace platform::script;

namespace controllertest {

namespace {

// The catalogue's code of a parameter type (Int32 as the language's Integer).
int TypeCode(TypeKind type) {
    switch (type) {
    case TypeKind::Boolean:
        return int(ScriptTypeCode::Boolean);
    case TypeKind::Double:
        return int(ScriptTypeCode::Double);
    case TypeKind::UInt32:
        return int(ScriptTypeCode::UInt32);
    case TypeKind::Int64:
        return int(ScriptTypeCode::Int64);
    case TypeKind::UInt64:
        return int(ScriptTypeCode::UInt64);
    case TypeKind::Single:
        return int(ScriptTypeCode::Single);
    case TypeKind::String:
        return int(ScriptTypeCode::String);
    case TypeKind::Variant:
        return int(ScriptTypeCode::Variant);
    default:
        return int(ScriptTypeCode::Integer);
    }
}

} // namespace

// The controller keeps using the registry it is made with, so the registry has to outlive it.
std::shared_ptr<DJController> MakeController(DJControllerRegistry& registry, const std::string& code,
                                             bool debugMessages) {
    auto controller = std::make_shared<DJController>(registry);
    controller->SetUniqueID(code);
    controller->ControllerWriteDebugMessages = debugMessages;
    return controller;
}

std::shared_ptr<DJControllerScript> AddScript(DJController& controller, const std::string& name,
                                              const Parameters& parameters,
                                              const std::vector<std::string>& body) {
    auto script = std::make_shared<DJControllerScript>(controller);
    ScriptParameterList declared;
    // Each parameter is declared twice, on the script with its type and in the prelude's list with
    // the matching code; the two must agree, or the prelude would read a value through the wrong
    // getter.
    for (const auto& [parameter, type] : parameters) {
        script->DeclareParameter(parameter, type);
        declared.push_back({parameter, TypeCode(type)});
    }
    std::string source = ModDJControllers::ParameterPrelude(name, declared);
    for (const std::string& line : body)
        source += line + "\r";
    const bool compiled = script->Compile(source);
    // Does not end the test: a script that failed is still stored and returned. The message shows
    // the first error line, or -1 if there is none.
    EXPECT_TRUE(compiled) << name << " line "
                          << (script->ErrorLines.empty() ? -1 : script->ErrorLines.begin()->first)
                          << " error " << script->LastCompilerError << "\n"
                          << source;
    controller.AddInterfaceScript(name, script);
    // The slot shares the script with the map, so both refer to one object.
    if (name == "ReceiveEvent")
        controller.ReceiveEventScript = script;
    else if (name == "ButtonIsDownGetter")
        controller.ButtonIsDownGetterScript = script;
    else if (name == "ButtonIsDownSetter")
        controller.ButtonIsDownSetterScript = script;
    else if (name == "Initialise")
        controller.InitialiseScript = script;
    else if (name == "ShutDown")
        controller.ShutDownScript = script;
    return script;
}

Parameters ReceiveEventParameters() {
    Parameters parameters;
    for (int k = 1; k <= 9; ++k)
        parameters.emplace_back("inParam" + std::to_string(k), TypeKind::Variant);
    return parameters;
}

QStringList Texts(const ConsoleCapture& console) {
    QStringList texts;
    // Cuts after the first ": " only, so "x: a: b" gives "a: b". Every line is expected to carry
    // such a prefix.
    for (const QString& line : console.Lines())
        texts.append(line.mid(line.indexOf(QStringLiteral(": ")) + 2));
    return texts;
}

} // namespace controllertest
