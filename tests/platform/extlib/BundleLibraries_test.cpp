/*
 * Loads copies of the test library out of a temporary bundle and checks what may be loaded, looked
 * up, viewed and called. Each test starts with one copy in the bundle, and adds further copies,
 * links or files where it needs them. LoadByName and LoadByPath answer a Library, whose Symbol
 * gives the addresses that VariableAt and CallReturningInt32 then work on. Calls are checked
 * twice: by the value returned, and by the words the library wrote to its own ExtlibTest_Record.
 */
#include "TestLibraryBundle.h"

#include "extlib/BundleLibraries.h"
#include "extlib/ForeignCall.h"
#include "support/PlistFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace platform::extlib;
using extlibtest::AddTestLibrary;

namespace {

enum class Outcome { Loaded, NotFound, Refused };

// A library decides first; without one, a refusal text separates a forbidden request from a file
// that was simply not there.
Outcome OutcomeOf(const BundleLibraries::LoadResult& result) {
    if (result.library)
        return Outcome::Loaded;
    return result.refusal.empty() ? Outcome::NotFound : Outcome::Refused;
}

int64_t AddressOf(const void* pointer) {
    return int64_t(reinterpret_cast<uintptr_t>(pointer));
}

// The members are initialised in the order declared: the bundle path needs temp, and libraries
// needs the path. The BundleLibraries object is made before the library is copied in, so it has to
// find files that appear later.
class BundleLibrariesTest : public ::testing::Test {
protected:
    BundleLibrariesTest() : bundle(temp.path() / "Pad.plugin"), libraries(bundle) {
        library = AddTestLibrary(bundle);
    }

    testsupport::TempDir temp;
    std::filesystem::path bundle;
    std::filesystem::path library;
    BundleLibraries libraries;
};

TEST_F(BundleLibrariesTest, FindsALibraryByNameOnlyInsideTheBundle) {
    AddTestLibrary(bundle, "Contents/Frameworks/libPrefixed.so");
    AddTestLibrary(bundle, "Contents/Frameworks/Folder.framework/Folder");
    // Has the right suffix and place but is no loadable file, and counts as not found rather than
    // refused.
    testsupport::WriteFile(bundle / "Contents/Frameworks/Text.so", "not a library");
    // A link in the bundle to a library outside it.
    std::filesystem::create_symlink(extlibtest::BuiltTestLibrary(),
                                    bundle / "Contents/Frameworks/Outside.so");
    // A name may match a plain file, one with a lib prefix or a framework folder. Names that hold
    // a path or lead out of the bundle are refused, even "Sub/ExtlibTest", which only points
    // further in.
    const struct {
        const char* name;
        Outcome outcome;
    } cases[] = {
        {"ExtlibTest", Outcome::Loaded},
        {"Prefixed", Outcome::Loaded},
        {"Folder", Outcome::Loaded},
        {"Missing", Outcome::NotFound},
        {"", Outcome::NotFound},
        {"Text", Outcome::NotFound},
        {"Outside", Outcome::Refused},
        {"../Pad", Outcome::Refused},
        {"..", Outcome::Refused},
        {"Sub/ExtlibTest", Outcome::Refused},
        {"/lib/x86_64-linux-gnu/libc.so.6", Outcome::Refused},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OutcomeOf(libraries.LoadByName(c.name)), c.outcome) << c.name;
}

TEST_F(BundleLibrariesTest, LoadsByPathOnlyInsideTheBundleWithEveryLinkFollowed) {
    AddTestLibrary(bundle, "Contents/Frameworks/Folder.framework/Folder");
    const std::filesystem::path outside = AddTestLibrary(temp.path(), "outside.so");
    std::filesystem::create_symlink(outside, bundle / "Contents/Link.so");
    // Leads to the folder that holds the bundle, so Contents/Up/outside.so looks like a path
    // inside the bundle but ends at the file outside it.
    std::filesystem::create_directory_symlink(temp.path(), bundle / "Contents/Up");
    // Relative paths start at the bundle, not at the working directory, and a framework folder
    // stands for the library in it. Where a path ends decides, so "Contents/../../outside.so" is
    // refused although it begins inside.
    const struct {
        std::string path;
        Outcome outcome;
    } cases[] = {
        {library.string(), Outcome::Loaded},
        {"Contents/Frameworks/ExtlibTest.so", Outcome::Loaded},
        {(bundle / "Contents/Frameworks/Folder.framework").string(), Outcome::Loaded},
        {(bundle / "Contents/Frameworks/None.so").string(), Outcome::NotFound},
        {"", Outcome::NotFound},
        {outside.string(), Outcome::Refused},
        {"/lib/x86_64-linux-gnu/libc.so.6", Outcome::Refused},
        {"Contents/Link.so", Outcome::Refused},
        {"Contents/Up/outside.so", Outcome::Refused},
        {"Contents/../../outside.so", Outcome::Refused},
        {bundle.string(), Outcome::NotFound}, // a folder that is no framework holds no library
    };
    for (const auto& c : cases)
        EXPECT_EQ(OutcomeOf(libraries.LoadByPath(c.path)), c.outcome) << c.path;
}

TEST_F(BundleLibrariesTest, LoadsOnceAndLooksNamesUpInTheLibraryItself) {
    const Library* first = libraries.LoadByName("ExtlibTest").library;
    ASSERT_NE(first, nullptr);
    // The same pointer, not just an equal library: asking by name and by path must share one
    // loaded copy.
    EXPECT_EQ(libraries.LoadByPath(library.string()).library, first);
    EXPECT_NE(first->Symbol("ExtlibTest_Args2"), nullptr);
    EXPECT_NE(first->Symbol("ExtlibTest_Record"), nullptr);
    // Functions of the libraries it depends on are not the bundle's to call.
    for (const char* name : {"getpid", "system", "malloc", "", "ExtlibTest_Missing"})
        EXPECT_EQ(first->Symbol(name), nullptr) << name;
}

TEST_F(BundleLibrariesTest, LaysViewsOnlyOverWritableVariablesOfItsOwnLibraries) {
    const Library* loaded = libraries.LoadByName("ExtlibTest").library;
    ASSERT_NE(loaded, nullptr);
    auto* record = static_cast<uint8_t*>(loaded->Symbol("ExtlibTest_Record"));
    ASSERT_NE(record, nullptr);
    const auto whole = libraries.VariableAt(AddressOf(record));
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->data(), record);
    // The record is ten int32 values, 40 bytes. A view runs from the address given to the end of
    // the variable, so starting 8 bytes in leaves 32.
    EXPECT_EQ(whole->size(), 40u);
    const auto tail = libraries.VariableAt(AddressOf(record + 8));
    ASSERT_TRUE(tail);
    EXPECT_EQ(tail->size(), 32u);
    EXPECT_FALSE(libraries.VariableAt(AddressOf(record + 40))) << "one past the end";

    // Static, so that it is a writable variable like the record and differs only in belonging to
    // the test program.
    static int32_t ownVariable = 0;
    const int64_t refused[] = {
        0,
        AddressOf(loaded->Symbol("ExtlibTest_Constants")), // read-only
        AddressOf(loaded->Symbol("ExtlibTest_Args2")),     // code
        AddressOf(&ownVariable),                           // not a bundle library's
        AddressOf(&errno),
        -1,
    };
    for (const int64_t address : refused)
        EXPECT_FALSE(libraries.VariableAt(address)) << address;

    // Another bundle's copy of the same library is not this bundle's.
    BundleLibraries other(temp.path() / "Other.plugin");
    AddTestLibrary(temp.path() / "Other.plugin");
    const Library* otherCopy = other.LoadByName("ExtlibTest").library;
    ASSERT_NE(otherCopy, nullptr);
    // The two copies are separate files and so have separate records; each BundleLibraries accepts
    // the address from its own copy only.
    EXPECT_FALSE(libraries.VariableAt(AddressOf(otherCopy->Symbol("ExtlibTest_Record"))));
    EXPECT_TRUE(other.VariableAt(AddressOf(otherCopy->Symbol("ExtlibTest_Record"))));
}

TEST_F(BundleLibrariesTest, CallsWithEachArgumentInItsOwnType) {
    const Library* loaded = libraries.LoadByName("ExtlibTest").library;
    ASSERT_NE(loaded, nullptr);
    // Points into the loaded library's memory, so each call below changes what is read through it.
    const auto* record = static_cast<const int32_t*>(loaded->Symbol("ExtlibTest_Record"));
    // 0 to 9 int32 arguments 1, 2, ...: the function answers the sum of k x argument k.
    for (int count = 0; count <= 9; ++count) {
        std::vector<ForeignArgument> arguments;
        int32_t expected = 0;
        for (int k = 1; k <= count; ++k) {
            arguments.push_back({ForeignArgument::Kind::Int32, -k});
            // Three arguments give 1*-1 + 2*-2 + 3*-3 = -14. The weights make two swapped
            // arguments change the sum.
            expected += k * -k;
        }
        // Starts at 1 because the call without arguments answers 0, and a result that was never
        // written would otherwise pass.
        int32_t result = 1;
        ASSERT_TRUE(
            CallReturningInt32(loaded->Symbol("ExtlibTest_Args" + std::to_string(count)), arguments, result));
        EXPECT_EQ(result, expected) << count;
        EXPECT_EQ(record[0], count);
        for (int k = 1; k <= count; ++k)
            EXPECT_EQ(record[k], -k);
    }
    const ForeignArgument mixed[] = {{ForeignArgument::Kind::Int32, 1},
                                     {ForeignArgument::Kind::Int64, int64_t(0x123456789)},
                                     {ForeignArgument::Kind::Int32, -2}};
    int32_t result = 0;
    ASSERT_TRUE(CallReturningInt32(loaded->Symbol("ExtlibTest_Mixed"), mixed, result));
    EXPECT_EQ(result, 77);
    // Four words were recorded: the int64 0x123456789 counts as two, its low half 0x23456789 and
    // then its high half 1. An int64 passed as 32 bits would lose that 1.
    EXPECT_EQ(std::vector<int32_t>(record, record + 5), (std::vector<int32_t>{4, 1, 0x23456789, 1, -2}));
    EXPECT_FALSE(CallReturningInt32(nullptr, {}, result));
}

} // namespace
