#pragma once
// Property lists and bundle folders for tests, written with libplist in either of its forms.
#include "bundle/PlistValue.h"

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>

namespace testsupport {

using platform::bundle::PlistValue;

PlistValue PlistString(std::string text);
PlistValue PlistBoolean(bool value);
PlistValue PlistInteger(int64_t value);
PlistValue PlistReal(double value);
PlistValue PlistArray(std::initializer_list<PlistValue> elements);
PlistValue PlistDictionary(std::initializer_list<std::pair<std::string, PlistValue>> entries);

enum class PlistFormat { Xml, Binary };
const char* FormatName(PlistFormat format);

// The value's bytes in that form.
std::string EncodePlist(const PlistValue& value, PlistFormat format);

// Makes `folder` a bundle: Contents/Info.plist holds `info`, Contents/Resources exists.
// Returns the Resources folder.
std::filesystem::path WriteBundle(const std::filesystem::path& folder, const PlistValue& info,
                                  PlistFormat format);
// Writes `bytes` to `path`, making its folders.
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

} // namespace testsupport
