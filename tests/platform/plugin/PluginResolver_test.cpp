/*
 * Resolves the HostFunctions table through ResolveHostFunction, then calls the host through that
 * table with no library entry running: both kinds of registration are refused, while the string
 * functions work as usual.
 */
#include "plugin/PluginResolver.h"

#include "plugin/PluginClient.h"
#include "plugin/PluginStatus.h"

#include <gtest/gtest.h>

using namespace platform::plugin;

TEST(PluginResolver, GivesEveryHostFunctionAndNothingElse) {
    HostFunctions host;
    ASSERT_TRUE(host.resolve(&ResolveHostFunction));
    EXPECT_EQ(ResolveHostFunction("QuendalUnknown"), nullptr);
    EXPECT_EQ(ResolveHostFunction(nullptr), nullptr);

    // Registering is for a library's entry only.
    QuendalClassDefinition definition{
        QUENDAL_PLUGIN_ABI_VERSION, "Late", 0, nullptr, nullptr, nullptr, 0, nullptr, 0};
    // The definition names a class with neither members nor callbacks; the refusal comes from the
    // moment of the call.
    EXPECT_EQ(host.registerClass(&definition), kStatusNotRegistering);
    EXPECT_EQ(host.registerFunction(nullptr), kStatusNotRegistering);

    // Strings: nil reads empty; a kept string outlives its creator's reference.
    EXPECT_EQ(host.text(nullptr), "");
    QuendalString* string = host.stringCreate("abc", 3);
    QuendalString* kept = nullptr;
    host.replace(kept, string);
    host.stringUnlock(string);
    EXPECT_EQ(host.text(kept), "abc");
    // Replacing a string by itself must not free it, although kept holds its last reference here.
    host.replace(kept, kept);
    EXPECT_EQ(host.text(kept), "abc");
    host.replace(kept, nullptr);
    EXPECT_EQ(kept, nullptr);
}
