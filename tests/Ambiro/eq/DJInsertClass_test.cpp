// The DJInsert class as the program reaches it: libAmbiro.so loaded by the plug-in host,
// members bound by name and declaration, the insert registered on a movie by the callback
// and record addresses the class hands out.
#include "EqFixtures.h"
#include "media/MoviePlayback.h"
#include "media/TrackInserts.h"
#include "plugin/PluginHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace platform::plugin;
using namespace eqtest;
namespace media = platform::media;

namespace {

// Drives the EQ insert purely through the plug-in interface, to show that the names, declarations
// and integer addresses it publishes are enough to use it. The fixture loads the library, creates
// one DJInsert object and turns the addresses it returns into a TrackInsert the engine can
// register. One test checks binding, property access and the answers given without a movie; the
// other plays a tone movie and measures it before and after release. The playing order is movie
// handle, Initialise, registration, gain, playback.
class DJInsertClassTest : public ::testing::Test {
protected:
    DJInsertClassTest() {
        EXPECT_TRUE(host_.load(AMBIRO_LIBRARY_PATH).ok());
        auto created = host_.create("DJInsert");
        EXPECT_TRUE(created.ok());
        // A failed create is reported by the EXPECT above but does not stop the constructor, so
        // value() is read only on success; otherwise insert_ stays default-constructed.
        if (created.ok())
            insert_ = std::move(created.value());
    }

    int64_t Address(const char* declaration) { return std::get<int64_t>(insert_.call(declaration).value()); }
    int32_t Call(const char* declaration, float gainDB) {
        return std::get<int32_t>(insert_.call(declaration, std::vector<Value>{gainDB}).value());
    }

    // The insert's three callbacks and record as the program hands them to the engine.
    media::TrackInsert Callbacks() {
        media::TrackInsert callbacks;
        // The addresses travel as Int64 and pass through intptr_t on their way to pointers. The
        // record behind userData has to outlive the registration, since only its raw address is
        // handed over.
        callbacks.userData = reinterpret_cast<void*>(intptr_t(Address("GetDJInsertDataRef() as Int64")));
        callbacks.process = reinterpret_cast<decltype(callbacks.process)>(
            intptr_t(Address("GetProcessDataCallbackAddress() as Int64")));
        callbacks.reset = reinterpret_cast<decltype(callbacks.reset)>(
            intptr_t(Address("GetResetDataCallbackAddress() as Int64")));
        callbacks.finalize = reinterpret_cast<decltype(callbacks.finalize)>(
            intptr_t(Address("GetFinalizeDataCallbackAddress() as Int64")));
        return callbacks;
    }

    // insert_ is declared second and so destroyed first, while the host that created it still
    // exists.
    PluginHost host_;
    PluginObject insert_;
};

constexpr const char* kSetters[] = {"SetBass(inAmount as Single) as Integer",
                                    "SetMid(inAmount as Single) as Integer",
                                    "SetTreble(inAmount as Single) as Integer"};

} // namespace

TEST_F(DJInsertClassTest, BindsItsMembersByTheirNamesAndDeclarations) {
    for (const char* text :
         {"DJInsert.__init", "DJInsert.__exit", "DJInsert.myParametersRef.Get", "DJInsert.inMovieHandle.Set",
          "DJInsert.inMovieHandle.Get", "DJInsert.GetProcessDataCallbackAddress() as Int64",
          "DJInsert.GetResetDataCallbackAddress() as Int64",
          "DJInsert.GetFinalizeDataCallbackAddress() as Int64", "DJInsert.GetDJInsertDataRef() as Int64",
          "DJInsert.Initialise() as Integer", "DJInsert.SetBass(inAmount as Single) as Integer",
          "DJInsert.SetMid(inAmount as Single) as Integer",
          "DJInsert.SetTreble(inAmount as Single) as Integer"})
        EXPECT_TRUE(host_.bind(text).ok()) << text;
    const int64_t record = std::get<int64_t>(insert_.get("myParametersRef").value());
    EXPECT_NE(record, 0);
    EXPECT_EQ(Address("GetDJInsertDataRef() as Int64"), record) << "the callbacks' user data";
    EXPECT_FALSE(insert_.set("myParametersRef", int64_t(1)).ok()) << "the program never writes it";
    EXPECT_EQ(insert_.get("inMovieHandle").value(), Value(int64_t(0)));
    // The handle is stored without a check that such a movie exists: 77 reads back here and is
    // refused only by Initialise below.
    ASSERT_TRUE(insert_.set("inMovieHandle", int64_t(77)).ok());
    EXPECT_EQ(insert_.get("inMovieHandle").value(), Value(int64_t(77)));
    for (const char* setter : kSetters)
        EXPECT_EQ(Call(setter, 3.0f), -1) << setter << " before Initialise";
    EXPECT_EQ(insert_.call("Initialise() as Integer").value(), Value(int32_t(-1))) << "no such movie";
}

TEST_F(DJInsertClassTest, RunsTheMoviesSoundThroughTheEqUntilReleased) {
    ToneMovie movie({50, 50});
    ASSERT_TRUE(insert_.set("inMovieHandle", int64_t(movie.id())).ok());
    ASSERT_EQ(insert_.call("Initialise() as Integer").value(), Value(int32_t(0)));
    ASSERT_EQ(media::RegisterTrackInsert(movie.id(), 1, Callbacks()), 0);
    ASSERT_EQ(Call("SetBass(inAmount as Single) as Integer", 12.0f), 0);
    ASSERT_EQ(media::StartMovie(movie.id()), 0);
    const auto boosted = Render(kRate);
    // 12 dB is a factor of about 3.98, so the 0.1 tone should come out near 0.398; 1 dB of
    // tolerance admits roughly 0.355 to 0.447.
    EXPECT_NEAR(20 * std::log10(Amplitude(boosted[0], 50, kRate / 2) / 0.1), 12.0, 1.0);

    insert_.reset(); // released while registered: it takes itself out of the track
    const auto dry = Render(kRate);
    // With the insert still active this would read about 0.4, far outside 0.09 to 0.11.
    EXPECT_NEAR(Amplitude(dry[1], 50, kRate / 2), 0.1, 0.01);
}
