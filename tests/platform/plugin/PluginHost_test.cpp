/*
 * Loads real plugin libraries into a PluginHost and works with their classes, objects and global
 * functions. A host registers what a library declares, binds members by text, and creates objects
 * whose properties and methods check value types on the way in and out. The plugin's own count of
 * live objects shows when objects are really destroyed. Library paths come from macros set by the
 * build.
 */
#include "plugin/PluginHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace platform::plugin;

namespace {

// Gives each test a new host with the test plugin loaded; if loading fails, SetUp ends the test
// before its body runs.
class PluginHostTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(host.load(TEST_PLUGIN_PATH).ok()); }

    // Records a failure and returns an empty object if the class cannot be created, so calls on it
    // then give kStatusNoObject instead of reading a value that is not there.
    PluginObject create(std::string_view className) {
        auto object = host.create(className);
        EXPECT_TRUE(object.ok()) << object.status().message;
        return object.ok() ? std::move(object.value()) : PluginObject();
    }

    // Asks the plugin itself, so the count shows what its constructors and destructors did and not
    // what the host believes.
    int32_t liveObjects() { return std::get<int32_t>(host.callFunction("LiveObjects() as Integer").value()); }

    PluginHost host;
};

// Names and declarations come back in the order the plugin registered them, as do the properties
// and methods within a class.
TEST_F(PluginHostTest, KeepsRegistrationOrder) {
    EXPECT_EQ(host.classNames(), (std::vector<std::string>{"TestLoader", "TestPoint"}));
    EXPECT_EQ(host.functionDeclarations(),
              (std::vector<std::string>{"RegisterMyHelpBook() as Integer", "CurrentArchitecture() as Integer",
                                        "LiveObjects() as Integer",
                                        "Scale(inValue as Double, inFactor as Integer) as Double"}));
    const PluginClass* loader = host.findClass("TestLoader");
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->properties().front().name, "myParametersRef");
    EXPECT_EQ(loader->methods().front().text, "RunThread() as Integer");
}

// A text takes one of these forms: a class with __init or __exit, a property with .Get or .Set, a
// class method with its full declaration, or a global function with no class in front.
TEST_F(PluginHostTest, BindsEveryFormOfText) {
    for (const char* text :
         {"TestLoader.__init", "TestLoader.__exit", "TestLoader.ChannelIndex.Get",
          "TestLoader.ChannelIndex.Set", "TestLoader.FileLocation.Set", "TestLoader.myParametersRef.Get",
          "TestLoader.RunThread() as Integer", "TestLoader.SetBass(inAmount as Single) as Integer",
          "TestPoint.Grow(inBy as Double)", "RegisterMyHelpBook() as Integer",
          "CurrentArchitecture() as Integer"}) {
        Status bound = host.bind(text);
        EXPECT_TRUE(bound.ok()) << text << ": " << bound.message;
    }
}

// Two kinds of refusal: a member that is not registered and a setter for something read-only.
// Method texts are compared letter for letter, so "As" for "as" fails here although the
// declaration parser accepts both.
TEST_F(PluginHostTest, ReportsMembersNoPluginRegisters) {
    struct Case {
        const char* text;
        int32_t status;
    };
    for (const Case& c : std::vector<Case>{
             {"SongLoader.__init", kStatusNotRegistered},                 // no such class
             {"TestLoader.FileName.Get", kStatusNotRegistered},           // no such property
             {"TestLoader.RunThread() As Integer", kStatusNotRegistered}, // texts compare exactly
             {"TestLoader.SetBass(inAmount as Double) as Integer", kStatusNotRegistered},
             {"GetCFRunLoopDefaultMode() as Integer", kStatusNotRegistered}, // no such global
             {"RunThread() as Integer", kStatusNotRegistered},               // a method is not a global
             {"TestLoader.NotifyQueue.Set", kStatusReadOnly},                // getter only
             {"TestLoader.myParametersRef.Set", kStatusReadOnly},            // read-only field
         }) {
        Status bound = host.bind(c.text);
        EXPECT_EQ(bound.code, c.status) << c.text;
        // For an unregistered member the message must quote the text asked for, so that the reader
        // can see which one it was.
        EXPECT_NE(bound.message.find(c.status == kStatusReadOnly ? "read-only" : c.text), std::string::npos)
            << bound.message;
    }
}

TEST_F(PluginHostTest, ObjectsLiveFromCreateToReset) {
    EXPECT_EQ(liveObjects(), 0);
    {
        PluginObject first = create("TestLoader");
        PluginObject second = create("TestLoader");
        EXPECT_EQ(liveObjects(), 2);
        // Moving hands over the one plugin object: the source becomes empty and the count stays at
        // 2.
        PluginObject moved = std::move(first);
        EXPECT_FALSE(first);
        EXPECT_EQ(liveObjects(), 2);
        // reset destroys the object at once, taking the count from 2 to 1. The object in moved
        // goes at the end of the block.
        second.reset();
        EXPECT_FALSE(second);
        EXPECT_EQ(liveObjects(), 1);
    }
    EXPECT_EQ(liveObjects(), 0);
    // An unknown class gives a status and no object.
    EXPECT_EQ(host.create("Nothing").status().code, kStatusNotRegistered);
}

TEST_F(PluginHostTest, PropertiesOfEveryTypeRoundTrip) {
    PluginObject loader = create("TestLoader");
    EXPECT_EQ(loader.get("ChannelIndex").value(), Value(int32_t(1))); // the record's default
    struct Case {
        const char* property;
        Value value;
    };
    // Each value has the exact type of its property. The Int64 is 2 to the power 40, which would
    // be lost in 32 bits, and 128.25 has an exact binary form, so it can be compared for equality.
    for (const Case& c : std::vector<Case>{{"ChannelIndex", int32_t(-4)},
                                           {"TrackSize", int64_t(1) << 40},
                                           {"FoundBPM", 128.25},
                                           {"UsePitchLock", true},
                                           {"FileLocation", std::string("file:///music/a%20b.mp3")}}) {
        ASSERT_TRUE(loader.set(c.property, c.value).ok()) << c.property;
        auto read = loader.get(c.property);
        ASSERT_TRUE(read.ok()) << c.property;
        EXPECT_EQ(read.value(), c.value) << c.property;
    }
    // A setter may ignore what it is given.
    ASSERT_TRUE(loader.set("RackWindowHandle", int32_t(12)).ok());
    EXPECT_EQ(loader.get("RackWindowHandle").value(), Value(int32_t(-1)));
}

TEST_F(PluginHostTest, StringsStayWithThePluginAfterTheCallerDropsThem) {
    PluginObject loader = create("TestLoader");
    {
        std::string text = "file:///tmp/x.wav";
        ASSERT_TRUE(loader.set("FileLocation", text).ok());
        // The text is changed and then destroyed after the call. A plugin that kept a pointer to
        // the caller's characters would not give back the old text below.
        text.assign("changed");
    }
    EXPECT_EQ(loader.get("FileLocation").value(), Value(std::string("file:///tmp/x.wav")));
    // Replacing with the same text and then with nothing must neither free early nor leak.
    ASSERT_TRUE(loader.set("FileLocation", std::string("file:///tmp/x.wav")).ok());
    // Forget() clears the location, which then reads as an empty string and not as an error.
    ASSERT_TRUE(loader.call("Forget()").ok());
    EXPECT_EQ(loader.get("FileLocation").value(), Value(std::string()));
}

// These properties have no accessor code in use but are read and written in the object's data
// area, where the plugin's methods work on the same bytes.
TEST_F(PluginHostTest, FieldPropertiesReadAndWriteTheDataArea) {
    PluginObject point = create("TestPoint");
    EXPECT_EQ(point.get("X").value(), Value(int32_t(0))); // zero-filled at creation
    EXPECT_EQ(point.get("Weight").value(), Value(0.0));
    ASSERT_TRUE(point.set("X", int32_t(-17)).ok());
    ASSERT_TRUE(point.set("Visible", true).ok());
    // Weight starts at 0.0, so growing it by 2.5 gives 2.5. It is read-only for set, yet a method
    // of the plugin may still change it.
    ASSERT_TRUE(point.call("Grow(inBy as Double)", {{Value(2.5)}}).ok());
    EXPECT_EQ(point.get("X").value(), Value(int32_t(-17)));
    EXPECT_EQ(point.get("Visible").value(), Value(true));
    EXPECT_EQ(point.get("Weight").value(), Value(2.5));
    EXPECT_EQ(point.set("Weight", 1.0).code, kStatusReadOnly);
    // The refused write left the field as it was.
    EXPECT_EQ(point.get("Weight").value(), Value(2.5));

    // myParametersRef is the record's address, kept in the data area by the constructor.
    PluginObject loader = create("TestLoader");
    auto address = loader.get("myParametersRef");
    ASSERT_TRUE(address.ok());
    EXPECT_NE(std::get<int64_t>(address.value()), 0);
    EXPECT_EQ(loader.set("myParametersRef", int64_t(0)).code, kStatusReadOnly);
}

TEST_F(PluginHostTest, MethodsTakeDeclaredArgumentsAndGiveDeclaredResults) {
    PluginObject loader = create("TestLoader");
    ASSERT_TRUE(loader.set("FileLocation", std::string("here")).ok());
    // The argument is a float because the declaration says Single. An amount of 0.5 gives 0 and an
    // amount of 2.0 gives -50, yet Bass() below returns 2.0: the amount is kept even when the
    // result is not 0.
    EXPECT_EQ(loader.call("SetBass(inAmount as Single) as Integer", {{Value(0.5f)}}).value(),
              Value(int32_t(0)));
    EXPECT_EQ(loader.call("SetBass(inAmount as Single) as Integer", {{Value(2.0f)}}).value(),
              Value(int32_t(-50)));
    EXPECT_EQ(loader.call("Bass() as Single").value(), Value(2.0f));
    // Four types in one call, in declared order. The Int64 lies beyond 32 bits, so a narrowed
    // argument would show in the text. The final "here" comes from the FileLocation set above.
    std::vector<Value> arguments{std::string("deck"), int32_t(3), int64_t(-9000000000), true};
    auto described = loader.call(
        "Describe(inPrefix as String, inCount as Integer, inWide as Int64, inOn as Boolean) as String",
        arguments);
    ASSERT_TRUE(described.ok()) << described.status().message;
    EXPECT_EQ(described.value(), Value(std::string("deck 3 -9000000000 on here")));
    // A method declared without a result gives an empty Value.
    EXPECT_EQ(loader.call("Forget()").value(), Value());
}

// Arguments are checked for number and type before plugin code runs, and nothing is converted: a
// Double is refused for a Single, and an Int64 for an Integer property, even if the value would
// fit.
TEST_F(PluginHostTest, RefusesWrongArgumentsAndValuesBeforeCalling) {
    PluginObject loader = create("TestLoader");
    const char* setBass = "SetBass(inAmount as Single) as Integer";
    struct Case {
        std::vector<Value> arguments;
        const char* says;
    };
    for (const Case& c : std::vector<Case>{{{}, "takes 1 arguments, given 0"},
                                           {{Value(0.5)}, "is Single, given Double"},
                                           {{Value(0.5f), Value(0.5f)}, "given 2"}}) {
        auto result = loader.call(setBass, c.arguments);
        EXPECT_EQ(result.status().code, kStatusBadArguments);
        EXPECT_NE(result.status().message.find(c.says), std::string::npos) << result.status().message;
    }
    // Bass still has its starting value, although the third case passed a correct first argument.
    EXPECT_EQ(loader.call("Bass() as Single").value(), Value(0.0f)); // SetBass never ran
    EXPECT_EQ(loader.set("ChannelIndex", int64_t(2)).code, kStatusBadArguments);
    EXPECT_EQ(loader.set("Missing", int32_t(2)).code, kStatusNotRegistered);
    EXPECT_EQ(loader.get("Missing").status().code, kStatusNotRegistered);

    // An object that was never created answers with a status of its own instead of reaching for
    // plugin data.
    PluginObject empty;
    EXPECT_EQ(empty.get("ChannelIndex").status().code, kStatusNoObject);
    EXPECT_EQ(empty.call("Forget()").status().code, kStatusNoObject);
}

// The property is declared as String but its getter hands back a Double. The host compares the two
// and reports kStatusBadResult, so a wrong type does not reach the caller as a value.
TEST_F(PluginHostTest, AValueOfAnotherTypeFromThePluginIsAnError) {
    PluginObject loader = create("TestLoader");
    auto broken = loader.get("Broken");
    EXPECT_EQ(broken.status().code, kStatusBadResult);
    EXPECT_NE(broken.status().message.find("Double for a String"), std::string::npos)
        << broken.status().message;
}

// A global function is found by its full declaration text, and 1.5 times 4 gives 6.0.
TEST_F(PluginHostTest, GlobalFunctionsAreCalledByDeclaration) {
    EXPECT_EQ(host.callFunction("RegisterMyHelpBook() as Integer").value(), Value(int32_t(-43)));
    EXPECT_EQ(host.callFunction("CurrentArchitecture() as Integer").value(), Value(int32_t(1)));
    std::vector<Value> arguments{1.5, int32_t(4)};
    EXPECT_EQ(host.callFunction("Scale(inValue as Double, inFactor as Integer) as Double", arguments).value(),
              Value(6.0));
    auto missing = host.callFunction("GetCFRunLoopDefaultMode() as Integer");
    EXPECT_EQ(missing.status().code, kStatusNotRegistered);
    EXPECT_NE(missing.status().message.find("GetCFRunLoopDefaultMode() as Integer"), std::string::npos);
}

TEST_F(PluginHostTest, AnObjectKeepsItsLibraryLoadedBeyondTheHost) {
    // A host of its own, apart from the fixture's, so that it can be destroyed while the object
    // lives on.
    auto host2 = std::make_unique<PluginHost>();
    ASSERT_TRUE(host2->load(TEST_PLUGIN_PATH).ok());
    PluginObject point = std::move(host2->create("TestPoint").value());
    // From here on the object alone must keep the library loaded. It is still used below and
    // destroyed at the end of the test, and both would fail if the library were unloaded with the
    // host.
    host2.reset();
    ASSERT_TRUE(point.set("X", int32_t(5)).ok());
    EXPECT_EQ(point.get("X").value(), Value(int32_t(5)));
}

// Covers each stage at which loading can fail: opening the file, finding PluginEntry, running it,
// checking what it registered, and a clash with names already registered.
TEST(PluginHostLoad, RefusesFaultyLibrariesWithAReason) {
    struct Case {
        const char* path;
        int32_t status;
        const char* says;
    };
    for (const Case& c : std::vector<Case>{
             {"/nonexistent/libnothing.so", kStatusCannotLoad, "cannot load"},
             {FAULTY_PLUGIN_NO_ENTRY, kStatusNoEntry, "exports no PluginEntry"},
             {FAULTY_PLUGIN_ENTRY_FAILS, kStatusEntryFailed, "failed with 5"},
             {FAULTY_PLUGIN_BAD_REGISTRATION, kStatusBadDefinition, "RunThread( as Integer"},
             {FAULTY_PLUGIN_CLASH, kStatusDuplicate, "TestLoader"},
         }) {
        // Each case starts with a new host that already holds the good plugin. The clash needs its
        // TestLoader, and the count of two classes at the end shows that a refused library neither
        // adds classes nor removes the earlier ones.
        PluginHost host;
        ASSERT_TRUE(host.load(TEST_PLUGIN_PATH).ok());
        Status loaded = host.load(c.path);
        EXPECT_EQ(loaded.code, c.status) << c.path;
        EXPECT_NE(loaded.message.find(c.says), std::string::npos) << loaded.message;
        EXPECT_EQ(host.classNames().size(), 2u) << "a refused library leaves nothing behind";
    }
}

} // namespace
