/*
 * Assembles the full source of a script from its file and the code around it, compiles it and
 * hands it to its owner. LoadAndCompileScript drives the rest: it reads the fragments and the
 * body, declares the parameters on the script object, joins the pieces and compiles them. The type
 * table serves both the declarations and the prelude, which keeps the two in agreement. The owner
 * is touched only after a successful compile.
 */
#include "controllers/ScriptLoading.h"

#include "bundle/RegularFile.h"
#include "controllers/DJController.h"
#include "controllers/DJControllerRegistry.h"
#include "controllers/DJControllerScript.h"
#include "controllers/ScriptCompileErrorReport.h"
#include "controllers/ScriptValues.h"

#include <array>

using platform::script::TypeKind;

namespace ModDJControllers {

namespace {

constexpr char kCR = '\r';

// The position of a row in the table is its type code, so the rows must follow the order of
// ScriptTypeCode. Codes 1 and 3 share the type Int32 but keep their own declaration and fetch
// function.
struct TypeCodeRow {
    TypeKind type;
    const char* declaration; // follows "Dim " and the name
    const char* fetch;       // follows the name
};

// By type code.
constexpr std::array<TypeCodeRow, 10> kTypeCodes = {{
    {TypeKind::Boolean, " as Boolean", " = GetBooleanParameterValue("},
    {TypeKind::Int32, " as Integer", " = GetIntegerParameterValue("},
    {TypeKind::Double, " as Double", " = GetDoubleParameterValue("},
    {TypeKind::Int32, " as Int32", " = GetInt32ParameterValue("},
    {TypeKind::UInt32, " as UInt32", " = GetUInt32ParameterValue("},
    {TypeKind::Int64, " as Int64", " = GetInt64ParameterValue("},
    {TypeKind::UInt64, " as UInt64", " = GetUInt64ParameterValue("},
    {TypeKind::Single, " as Single", " = GetSingleParameterValue("},
    {TypeKind::String, " as String", " = GetStringParameterValue("},
    {TypeKind::Variant, " as Variant", " = GetVariantParameterValue("},
}};

// Null for a code outside 0 to 9, which makes the callers pass over that parameter.
const TypeCodeRow* TypeCode(int code) {
    return code >= 0 && code < int(kTypeCodes.size()) ? &kTypeCodes[size_t(code)] : nullptr;
}

std::string Quoted(const std::string& text) {
    return '"' + text + '"';
}

} // namespace

std::string ReadScriptIntoString(const std::filesystem::path& folder, const std::string& scriptName) {
    const auto bytes = platform::bundle::ReadRegularFile(
        folder / (scriptName + std::string(InterfaceScripts::kScriptFileExtension)), kMaxScriptBytes);
    return bytes.value_or(std::string());
}

bool LoadSuperClassScripts(const std::string& className, const std::string& scriptName, std::string& before,
                           std::string& after, const DJController& controller) {
    // Cleared first, so that strings used before do not keep old fragments when there is no
    // SubclassCode folder.
    before.clear();
    after.clear();
    const std::optional<std::filesystem::path>& subclassCode = controller.Registry().SubclassCodeFolderItem;
    if (!subclassCode)
        return true;
    const std::filesystem::path classFolder = *subclassCode / className;
    before = ReadScriptIntoString(classFolder, scriptName + "_Before");
    after = ReadScriptIntoString(classFolder, scriptName + "_After");
    return true;
}

std::string ParameterPrelude(const std::string& scriptName, const ScriptParameterList& parameters) {
    std::string prelude;
    for (const ScriptParameterDeclaration& parameter : parameters)
        if (const TypeCodeRow* row = TypeCode(parameter.typeCode)) {
            // For SetCueLight and inPlayer (code 1) this gives the two lines: Dim inPlayer as
            // Integer, then inPlayer = GetIntegerParameterValue("SetCueLight", "inPlayer").
            prelude += "Dim " + parameter.name + row->declaration + kCR;
            prelude +=
                parameter.name + row->fetch + Quoted(scriptName) + ", " + Quoted(parameter.name) + ")" + kCR;
        }
    return prelude;
}

std::shared_ptr<DJControllerScript>
LoadAndCompileScript(DJControllerObjectWithInterfaceScripts& owner, DJController& controller,
                     const std::string& superClassName, const std::filesystem::path& folder,
                     const std::string& scriptName, const ScriptParameterList& parameters) {
    std::string baseBefore, baseAfter, classBefore, classAfter;
    LoadSuperClassScripts(kBaseClassName, scriptName, baseBefore, baseAfter, controller);
    // A controller of the base class gets the base fragments once.
    if (superClassName != kBaseClassName)
        LoadSuperClassScripts(superClassName, scriptName, classBefore, classAfter, controller);
    const std::string body = ReadScriptIntoString(folder, scriptName);
    // Fragments alone make no script: without a body nothing is compiled, whatever the
    // SubclassCode folder holds.
    if (body.empty())
        return nullptr;

    auto script = std::make_shared<DJControllerScript>(controller);
    if (!parameters.empty())
        script->Parameters.emplace();
    for (const ScriptParameterDeclaration& parameter : parameters)
        if (const TypeCodeRow* row = TypeCode(parameter.typeCode))
            script->DeclareParameter(parameter.name, row->type);
    std::string source = owner.GetGenericCodeBefore();
    source += ParameterPrelude(scriptName, parameters);
    // The fragments nest, with the base class outermost and the body in the middle, so what a base
    // "_Before" opens its "_After" can close.
    const std::string* pieces[] = {&baseBefore, &classBefore, &body, &classAfter, &baseAfter};
    for (const std::string* piece : pieces) {
        source += *piece;
        source += kCR;
    }
    source += owner.GetGenericCodeAfter();
    const QString name = ScriptValues::FromUtf8(scriptName);
    controller.Log(QStringLiteral("--cccc-- Loaded all source code for ") + name);

    const bool compiled = script->Compile(source);
    if (!compiled || script->LastCompilerError != 0) {
        if (controller.ControllerWriteDebugMessages)
            LogScriptCompileErrors(name, script->Source(), script->ErrorLines);
        return nullptr;
    }
    controller.Log(QStringLiteral("--cccc-- Precompiled script ") + name + QStringLiteral(" successfully"));
    // Comes after the compile check, so a script that fails does not displace one of the same name
    // that works.
    owner.AddInterfaceScript(scriptName, script);
    controller.Log(QStringLiteral("--cccc-- Added script ") + name + QStringLiteral(" to controller ") +
                   controller.ControllerName);
    return script;
}

} // namespace ModDJControllers
