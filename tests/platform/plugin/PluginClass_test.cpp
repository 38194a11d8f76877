/*
 * Checks which class definitions PluginClass accepts from a plugin. A helper builds a definition
 * around given property and method tables, and FromDefinition either returns a class or a status
 * whose message names the reason. The cases cover types, names, field placement, duplicates,
 * methods and the ABI version.
 */
#include "plugin/PluginClass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform::plugin;

namespace {

// These bodies do nothing; the checks here look at whether a function pointer is present, not at
// what it does.
void Get(QuendalPluginObject*, intptr_t, QuendalValue*) {}
void Set(QuendalPluginObject*, intptr_t, const QuendalValue*) {}
void Method(QuendalPluginObject*, const QuendalValue*, int32_t, QuendalValue*) {}

// Describes a class with a data area of 16 bytes and no constructor or destructor code. The result
// points into the two vectors and copies nothing, so they must outlive each use of it.
QuendalClassDefinition ClassWith(const std::vector<QuendalPropertyDefinition>& properties,
                                 const std::vector<QuendalMethodDefinition>& methods = {}) {
    return {QUENDAL_PLUGIN_ABI_VERSION,
            "Sample",
            16,
            nullptr,
            nullptr,
            properties.data(),
            uint32_t(properties.size()),
            methods.data(),
            uint32_t(methods.size())};
}

} // namespace

TEST(PluginClass, RefusesDefinitionsItCannotServe) {
    struct Case {
        const char* why;
        std::vector<QuendalPropertyDefinition> properties;
        std::vector<QuendalMethodDefinition> methods;
        int32_t status;
        const char* says;
    };
    // A Double at offset 12 would cover bytes 12 to 19 and so leave the 16-byte area. The last
    // number of a property is its offset, which counts when the property has no getter or setter.
    // A repeated property is refused even if its type differs.
    const std::vector<Case> cases{
        {"unknown type", {{"A", 9, 0, Get, Set, 0, 0}}, {}, kStatusBadDefinition, "unknown type"},
        {"bad name",
         {{"1A", kQuendalTypeInteger, 0, Get, Set, 0, 0}},
         {},
         kStatusBadDefinition,
         "valid name"},
        {"field past the end",
         {{"A", kQuendalTypeDouble, 0, nullptr, nullptr, 0, 12}},
         {},
         kStatusBadDefinition,
         "outside the data area"},
        {"string field",
         {{"A", kQuendalTypeString, 0, nullptr, nullptr, 0, 0}},
         {},
         kStatusBadDefinition,
         "field"},
        {"setter without getter",
         {{"A", kQuendalTypeInteger, 0, nullptr, Set, 0, 0}},
         {},
         kStatusBadDefinition,
         "no getter"},
        {"property twice",
         {{"A", kQuendalTypeInteger, 0, Get, Set, 0, 0}, {"A", kQuendalTypeDouble, 0, Get, Set, 0, 0}},
         {},
         kStatusDuplicate,
         "twice"},
        {"method twice", {}, {{"M()", Method}, {"M()", Method}}, kStatusDuplicate, "twice"},
        {"method without code", {}, {{"M()", nullptr}}, kStatusBadDefinition, "without declaration or code"},
        {"malformed method", {}, {{"M(", Method}}, kStatusBadDefinition, "malformed"},
    };
    for (const Case& c : cases) {
        auto made = PluginClass::FromDefinition(ClassWith(c.properties, c.methods));
        EXPECT_EQ(made.status().code, c.status) << c.why;
        EXPECT_NE(made.status().message.find(c.says), std::string::npos)
            << c.why << ": " << made.status().message;
    }
    // With both tables empty, the version is the one thing left to refuse.
    QuendalClassDefinition otherVersion = ClassWith({});
    otherVersion.version = QUENDAL_PLUGIN_ABI_VERSION + 1;
    EXPECT_EQ(PluginClass::FromDefinition(otherVersion).status().code, kStatusBadDefinition);
}

TEST(PluginClass, AFieldAtTheEndOfTheDataAreaFits) {
    // Offset 8 plus 8 bytes ends exactly at 16, the last place where a Double fits. The property
    // table is a temporary that ends with this statement, so the class must not keep pointers into
    // it.
    auto made =
        PluginClass::FromDefinition(ClassWith({{"A", kQuendalTypeDouble, 0, nullptr, nullptr, 0, 8}}));
    ASSERT_TRUE(made.ok()) << made.status().message;
    // A field without accessors and with flags 0 can be written as well as read.
    EXPECT_FALSE(made.value()->findProperty("A")->readOnly);
}
