#include "ControllerFixture.h"

#include "script/ScriptTypes.h"

#include <gtest/gtest.h>

using namespace platform::script;

namespace controllertest {

namespace {

std::string GetterName(TypeKind type) {
    switch (type) {
    case TypeKind::Int32:
        return "GetIntegerParameterValue";
    default:
        return "Get" + std::string(TypeName(type)) + "ParameterValue";
    }
}

} // namespace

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
    std::string source;
    for (const auto& [parameter, type] : parameters) {
        script->DeclareParameter(parameter, type);
        source += "Dim " + parameter + " As " + std::string(TypeName(type)) + "\r";
        source += parameter + " = " + GetterName(type) + "(\"" + name + "\", \"" + parameter + "\")\r";
    }
    for (const std::string& line : body)
        source += line + "\r";
    const bool compiled = script->Compile(source);
    EXPECT_TRUE(compiled) << name << " line "
                          << (script->ErrorLines.empty() ? -1 : script->ErrorLines.begin()->first)
                          << " error " << script->LastCompilerError << "\n"
                          << source;
    controller.AddInterfaceScript(name, script);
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
    for (const QString& line : console.Lines())
        texts.append(line.mid(line.indexOf(QStringLiteral(": ")) + 2));
    return texts;
}

} // namespace controllertest
