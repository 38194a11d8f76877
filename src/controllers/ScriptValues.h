#pragma once
// Values crossing between the program (QVariant, QString) and controller scripts (the script
// engine's values, texts as UTF-8 bytes).
#include "script/Value.h"

#include <QString>
#include <QVariant>

#include <string>

namespace ScriptValues {

// Booleans, the integer types, reals and texts keep their type; anything else is Nil.
platform::script::Value FromQVariant(const QVariant& value);
std::string Utf8(const QString& text);
QString FromUtf8(const std::string& bytes);

// The key under which a Variant names one thing (a button, a pressed state): numbers of any
// type with the same value name the same thing, texts by their bytes, Booleans by themselves.
std::string Key(const platform::script::Value& value);

} // namespace ScriptValues
