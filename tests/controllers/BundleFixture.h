#pragma once
// Controller bundles written by the tests: an Info.plist of every value a controller needs,
// with entries replaced, added or left out, in either form of property list.
#include "bundle/Bundle.h"

#include "support/PlistFixtures.h"
#include "support/TempDir.h"

#include <QString>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace controllertest {

using InfoEntries = std::vector<std::pair<std::string, testsupport::PlistValue>>;

// The program's own version text, "x.y.z".
std::string ProgramVersion();
// The program's version with its last field raised by one.
std::string NextProgramVersion();

// Every value LoadValuesFromBundleInfoPlist requires, for a controller named "Deck Pad".
InfoEntries RequiredInfo();
// `entries` with `key` set to `value` (added at the end when absent), or taken out when
// `value` is nothing.
InfoEntries With(InfoEntries entries, const std::string& key, std::optional<testsupport::PlistValue> value);
testsupport::PlistValue Dictionary(const InfoEntries& entries);

// Writes a bundle folder "Test.plugin" below `temp` and opens it.
platform::bundle::Bundle WriteAndOpen(const testsupport::TempDir& temp, const InfoEntries& info,
                                      testsupport::PlistFormat format = testsupport::PlistFormat::Xml);

} // namespace controllertest
