// The song loader as the program reaches it: libAmbiro.so loaded by the plug-in host and
// every member bound by its exact name or declaration.
#include "Ambiro/SendMessages.h"
#include "LoaderFixtures.h"
#include "media/Movies.h"
#include "platform/audio/DeviceRegistry.h"
#include "plugin/PluginHost.h"
#include "support/AudioFixtures.h"
#include "support/BuildTree.h"
#include "tasks/NotificationQueue.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace ambirotest;
using platform::plugin::PluginHost;
using platform::plugin::PluginObject;
using platform::plugin::Value;

const std::string kLibrary = testsupport::BuildPath("src/libAmbiro.so");

// The library is loaded once, on the first call, and shared by the tests of this file. The host is
// never deleted, so no destructor of it runs while the process exits. A failed load is recorded as
// a failure of the test that made the first call.
PluginHost& Host() {
    static PluginHost* host = [] {
        auto* h = new PluginHost;
        const auto status = h->load(kLibrary);
        EXPECT_TRUE(status.ok()) << status.message;
        return h;
    }();
    return *host;
}

// EXPECT is used because an ASSERT can only return from a void function. On failure the caller
// gets an empty object after the failure has been recorded.
PluginObject NewSongLoader() {
    auto object = Host().create("SongLoader");
    EXPECT_TRUE(object.ok()) << object.status().message;
    return object.ok() ? std::move(object.value()) : PluginObject{};
}

// A failed read yields an empty Value, which compares unequal to a typed expectation; std::get on
// it throws std::bad_variant_access.
Value Get(const PluginObject& object, const char* property) {
    auto value = object.get(property);
    EXPECT_TRUE(value.ok()) << property << ": " << value.status().message;
    return value.ok() ? value.value() : Value{};
}

// The type held in initial counts as much as its value: it is also compared with the registered
// property type, so int32_t{0} and int64_t{0} are not interchangeable.
struct PropertyRow {
    const char* name;
    Value initial;
    Value other; // a value to set; monostate: read-only
};

// Must stay above the table, which copies it: objects at namespace scope in one file are
// initialised in the order of their definitions.
const std::string kEmpty;

// In registration order, with a new loader's values.
const PropertyRow kSongLoaderProperties[] = {
    {"myParametersRef", int64_t{0}, {}}, // an address: checked on its own
    {"NumberOfMoviesNeeded", int32_t{1}, int32_t{2}},
    {"ChannelIndex", int32_t{1}, int32_t{3}},
    {"AudioDeviceUID1", kEmpty, std::string("quendal.null")},
    {"AudioDeviceUID2", kEmpty, std::string("quendal.virtual")},
    {"FileLocation", kEmpty, std::string("file:///music/Ärger%20im%20Paradies.mp3")},
    {"FileName", kEmpty, std::string("Track 01.m4a")},
    {"NumberOfSecondsForStartPoint", int32_t{0}, int32_t{12}},
    {"NumberOfSecondsForAutoGain", int32_t{0}, int32_t{7}},
    {"FractionOfSongForBPM", 1.0, 0.5},
    {"StopBPMCalculationOnInitialEstimate", false, true},
    {"CalculateStartPoint", true, false},
    {"CalculateAutoGain", true, false},
    {"CalculateBPM", true, false},
    {"UsePitchLock", false, true},
    {"TaskWeight", int32_t{100}, int32_t{50}},
    {"RackWindowHandle", int32_t{-1}, int32_t{5}}, // ignores what it is given
    {"ForceDisposalOfMoviesOnDestroy", false, true},
    {"iTunesUniqueID", int32_t{-1}, int32_t{1234}},
    {"iPhoneDevicePtr", int32_t{0}, int32_t{77}},
    {"iPhoneTrackPtr", int64_t{0}, {}},
    {"iPhoneAFCConnectionPtr", int32_t{0}, int32_t{78}},
    {"FoundStartPoint", -1.0, 1.5},
    {"FoundAutoGain", -1.0, 100.0},
    {"FoundBPM", 0.0, 128.0},
    {"OutputMovieHandle1", int64_t{0}, {}},
    {"OutputMovieHandle2", int64_t{0}, {}},
    {"DurationOfFirstSoundTrack", 0.0, 200.0},
};

TEST(SongLoaderPlugin, RegistersItsClassesAndFunctionsInOrder) {
    EXPECT_EQ(Host().classNames(), (std::vector<std::string>{"SongLoader", "iPhoneConnector", "DJInsert"}));
    EXPECT_EQ(Host().functionDeclarations(),
              (std::vector<std::string>{"RegisterMyHelpBook() as Integer", "CurrentArchitecture() as Integer",
                                        "GetCFRunLoopDefaultMode() as Integer"}));
    const auto* songLoader = Host().findClass("SongLoader");
    ASSERT_NE(songLoader, nullptr);
    ASSERT_EQ(songLoader->properties().size(), std::size(kSongLoaderProperties));
    for (size_t i = 0; i < std::size(kSongLoaderProperties); ++i) {
        const PropertyRow& row = kSongLoaderProperties[i];
        EXPECT_EQ(songLoader->properties()[i].name, row.name);
        EXPECT_EQ(songLoader->properties()[i].type, platform::plugin::TypeOf(row.initial)) << row.name;
    }
    ASSERT_EQ(songLoader->methods().size(), 2u);
    EXPECT_EQ(songLoader->methods()[0].text, "RunThread() as Integer");
    EXPECT_EQ(songLoader->methods()[1].text, "FirstSoundTrackIsAProtectedAAC() as Boolean");
}

TEST(SongLoaderPlugin, TheProgramsBindingTextsAllBind) {
    std::vector<std::string> texts{"SongLoader.__init",
                                   "SongLoader.__exit",
                                   "SongLoader.RunThread() as Integer",
                                   "SongLoader.FirstSoundTrackIsAProtectedAAC() as Boolean",
                                   "RegisterMyHelpBook() as Integer",
                                   "CurrentArchitecture() as Integer",
                                   "GetCFRunLoopDefaultMode() as Integer"};
    for (const PropertyRow& row : kSongLoaderProperties) {
        texts.push_back(std::string("SongLoader.") + row.name + ".Get");
        // A read-only row adds only its Get text: OutputMovieHandle1 gives
        // SongLoader.OutputMovieHandle1.Get and no Set.
        if (!std::holds_alternative<std::monostate>(row.other))
            texts.push_back(std::string("SongLoader.") + row.name + ".Set");
    }
    for (const auto& text : texts) {
        const auto status = Host().bind(text);
        EXPECT_TRUE(status.ok()) << status.message;
    }
    // Binding is exact: case and spacing count.
    EXPECT_FALSE(Host().bind("SongLoader.runthread() as Integer").ok());
    // The registered name is FoundBPM, so one letter in another case is enough to fail.
    EXPECT_FALSE(Host().bind("SongLoader.FoundBpm.Get").ok());
}

// One loader serves the whole table, so each default is read after the rows above it have been
// changed; a setter that also touched a later property would show there.
TEST(SongLoaderPlugin, ANewLoaderReadsItsDefaultsAndKeepsWhatItIsGiven) {
    PluginObject loader = NewSongLoader();
    for (const PropertyRow& row : kSongLoaderProperties) {
        SCOPED_TRACE(row.name);
        if (std::string_view(row.name) == "myParametersRef")
            EXPECT_NE(std::get<int64_t>(Get(loader, row.name)), 0);
        else
            EXPECT_EQ(Get(loader, row.name), row.initial);
        if (std::holds_alternative<std::monostate>(row.other)) {
            // The task's outputs (and the record's address) cannot be written by the program.
            EXPECT_EQ(loader.set(row.name, row.initial).code, platform::plugin::kStatusReadOnly);
            // Nothing is left to check on a read-only row; the set was refused even though it
            // offered the initial value.
            continue;
        }
        ASSERT_TRUE(loader.set(row.name, row.other).ok());
        // This setter reports success but stores nothing: after setting 5, reading still gives -1.
        const bool ignoresValues = std::string_view(row.name) == "RackWindowHandle";
        EXPECT_EQ(Get(loader, row.name), ignoresValues ? row.initial : row.other);
    }
}

TEST(SongLoaderPlugin, SettingAStringAgainReplacesIt) {
    PluginObject loader = NewSongLoader();
    ASSERT_TRUE(loader.set("FileName", std::string("first.mp3")).ok());
    ASSERT_TRUE(loader.set("FileName", std::string("second.mp3")).ok());
    EXPECT_EQ(Get(loader, "FileName"), Value(std::string("second.mp3")));
    // An empty string has to clear the old text, not be taken for no value.
    ASSERT_TRUE(loader.set("FileName", std::string()).ok());
    EXPECT_EQ(Get(loader, "FileName"), Value(kEmpty));
}

// The declaration text, return type included, is the key by which a function is called. The
// expected values are int32_t because a Value also compares the type it holds.
TEST(SongLoaderPlugin, GlobalFunctions) {
    EXPECT_EQ(Host().callFunction("CurrentArchitecture() as Integer").value(), Value(int32_t{1}));
    // The test program is not installed beside a help folder.
    EXPECT_EQ(Host().callFunction("RegisterMyHelpBook() as Integer").value(), Value(int32_t{-43}));
    EXPECT_EQ(Host().callFunction("GetCFRunLoopDefaultMode() as Integer").value(), Value(int32_t{0}));
}

TEST(SongLoaderPlugin, ALoadThroughTheHost) {
    Tracks tracks;
    // The tone starts after 4,410 silent frames, 4410 / 44100 = 0.1 seconds, and the file is 5 *
    // 44100 frames long; the start point and the duration checked below follow from these.
    const auto file = tracks.tone("tone.wav", ToneSpec{44100, 4410, 5 * 44100, 0.5, 441.0});
    PluginObject loader = NewSongLoader();
    ASSERT_TRUE(loader.set("FileLocation", testsupport::FileURL(file)).ok());
    ASSERT_TRUE(loader.set("AudioDeviceUID1", std::string("quendal.null")).ok());
    ASSERT_TRUE(loader.set("NumberOfSecondsForStartPoint", int32_t{2}).ok());
    ASSERT_TRUE(loader.set("NumberOfSecondsForAutoGain", int32_t{2}).ok());
    // With the BPM analysis off, FoundBPM must still be its default of 0.0 at the end.
    ASSERT_TRUE(loader.set("CalculateBPM", false).ok());
    ASSERT_TRUE(loader.set("ChannelIndex", int32_t{3}).ok());
    MessageLog log;

    // A return of 0 means only that the task was started; its end is awaited on the queue below.
    ASSERT_EQ(loader.call("RunThread() as Integer").value(), Value(int32_t{0}));
    // The record's address, read through the plug-in property, is the key for finding its queue
    // and messages in the log.
    const auto record =
        reinterpret_cast<const void*>(intptr_t(std::get<int64_t>(Get(loader, "myParametersRef"))));
    const platform::tasks::QueueId queue = log.queueOf(record);
    ASSERT_NE(queue, 0u);
    platform::tasks::Notification notice;
    // The results are read only after this notification, because the task writes them on its own
    // thread; the timeout turns a hung task into a failure.
    ASSERT_EQ(platform::tasks::WaitOnQueue(queue, &notice, std::chrono::seconds(60)), 0);
    EXPECT_EQ(notice.param3, 0);

    const std::vector<Message> messages = log.take(record);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), StageMessage(Ambiro::Stage::kMoviesHandedBack));
    EXPECT_DOUBLE_EQ(std::get<double>(Get(loader, "FoundStartPoint")), 0.1);
    EXPECT_EQ(Get(loader, "FoundAutoGain"), Value(65.0));
    EXPECT_EQ(Get(loader, "FoundBPM"), Value(0.0));
    EXPECT_DOUBLE_EQ(std::get<double>(Get(loader, "DurationOfFirstSoundTrack")), 5.0);
    EXPECT_EQ(loader.call("FirstSoundTrackIsAProtectedAAC() as Boolean").value(), Value(false));
    // The property is 64 bits wide, while the movie calls take a 32-bit handle.
    const auto movie = int32_t(std::get<int64_t>(Get(loader, "OutputMovieHandle1")));
    EXPECT_NE(movie, 0);
    // The program adopts the movie: releasing the loader leaves it alive.
    loader.reset();
    EXPECT_TRUE(MovieIsLive(movie));
    platform::media::DisposeMovie(movie);
}

TEST(SongLoaderPlugin, FirstSoundTrackIsAProtectedAACIsFalseWithoutAMovie) {
    PluginObject loader = NewSongLoader();
    EXPECT_EQ(loader.call("FirstSoundTrackIsAProtectedAAC() as Boolean").value(), Value(false));
}

// Each pass drops its loader at the closing brace, 0, 5, 10 or 15 ms after the task was started,
// so that the release meets the task at different points. There is no result to compare: the test
// passes if the calls succeed and each release returns.
TEST(SongLoaderPlugin, ReleasingALoaderWhileItsTaskRunsIsClean) {
    Tracks tracks;
    const auto file = tracks.tone("tone.wav", ToneSpec{44100, 0, 20 * 44100, 0.5, 441.0});
    MessageLog log;
    for (int i = 0; i < 4; ++i) {
        PluginObject loader = NewSongLoader();
        ASSERT_TRUE(loader.set("FileLocation", testsupport::FileURL(file)).ok());
        ASSERT_TRUE(loader.set("AudioDeviceUID1", std::string("quendal.null")).ok());
        ASSERT_TRUE(loader.set("NumberOfSecondsForAutoGain", int32_t{18}).ok());
        ASSERT_EQ(loader.call("RunThread() as Integer").value(), Value(int32_t{0}));
        std::this_thread::sleep_for(std::chrono::milliseconds(5 * i));
    }
}

} // namespace
