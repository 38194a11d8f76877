// Ambiro's EQ insert, made through the plug-in host from libAmbiro.so, registered on a movie's
// sound track through the track's insert registry ('audi'/'regt').
#include "audio/AmbiroPlugin.h"
#include "audio/DJInsert.h"
#include "audio/ModQuicktimeExtensions.h"
#include "audio/MovieProperties.h"
#include "audio/QTAudioContextInsert.h"
#include "audio/environment/EnvironmentFixtures.h"
#include "fourcc/FourCC.h"
#include "media/MoviePlayback.h"
#include "support/Tones.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace envtest;
using platform::FourCC;
namespace media = platform::media;

namespace {

// The low level leaves headroom: a 12 dB boost multiplies the peak by about 4, to roughly 0.2,
// well below full scale, so clipping can't distort the measured gain.
constexpr double kAmplitude = 0.05;

// Compares the measured RMS with that of the dry sine, whose RMS is its peak divided by the square
// root of 2. An unchanged tone gives 0 dB; an RMS of 0.141 against the dry 0.0354 gives about 12
// dB. Silence gives minus infinity and fails a near comparison.
double GainDB(const std::vector<float>& channel) {
    return 20 * std::log10(testsupport::Rms(channel, kRate / 2) / (kAmplitude / std::sqrt(2.0)));
}

class InsertTest : public ::testing::Test {
protected:
    // A constructor can't use the fatal ASSERT macros, so a failed load is only recorded here and
    // construction goes on. That is why the tests check the insert for null before they touch it.
    InsertTest() {
        EXPECT_TRUE(AmbiroPlugin::LoadStatus().ok()) << AmbiroPlugin::LoadStatus().message;
        insert = DJInsert::New();
    }

    // A playing stereo 50 Hz movie with the insert opened for it.
    int32_t PlayingMovie() {
        // The insert gets its movie handle before Initialise, and the movie starts only once the
        // insert is ready.
        const int32_t movie = tones.StoppedMovie({50, 50}, 4, false, kAmplitude);
        insert->SetInMovieHandle(movie);
        EXPECT_EQ(insert->Initialise(), 0);
        media::StartMovie(movie);
        return movie;
    }

    // Members are destroyed in reverse order, so the fixture lets go of its insert while the
    // movies still exist. Keep this order.
    ToneMovies tones;
    std::shared_ptr<DJInsert> insert;
};

} // namespace

TEST_F(InsertTest, ARegisteredInsertBoostsTheBassUntilItIsRemoved) {
    ASSERT_NE(insert, nullptr);
    const int32_t movie = PlayingMovie();
    ASSERT_EQ(QTAudioContextInsert::RegisterTrackInsert(insert.get(), movie, 1), 0);
    // The bass is changed after registration, so the measured boost also shows that a registered
    // insert picks up new settings.
    ASSERT_EQ(insert->SetBass(12), 0);
    const auto boosted = tones.Render(kRate);
    EXPECT_NEAR(GainDB(boosted[0]), 12, 1);
    EXPECT_NEAR(GainDB(boosted[1]), 12, 1);

    ASSERT_EQ(QTAudioContextInsert::RemoveTrackInsert(insert.get(), movie, 1), 0);
    const auto dry = tones.Render(kRate);
    EXPECT_NEAR(GainDB(dry[0]), 0, 0.5) << "no longer processed";
    EXPECT_NE(QTAudioContextInsert::RemoveTrackInsert(insert.get(), movie, 1), 0) << "nothing left to remove";
}

TEST_F(InsertTest, TheRecordsNameTheTracksLayoutForBothSidesOrOnlyTheUserData) {
    ASSERT_NE(insert, nullptr);
    // The record holds the address of these bytes, not a copy, so the array has to outlive the
    // record and must not be modified in between, which could move its buffer.
    const QByteArray layout(32, '\1');
    const QTAudioContextInsertRegistryInfo info = QTAudioContextInsert::RegistryInfoFor(*insert, layout);
    const auto address = uint64_t(reinterpret_cast<uintptr_t>(layout.constData()));
    EXPECT_EQ(info.userDataPtr(), uint64_t(insert->GetDJInsertDataRef()));
    EXPECT_EQ(info.inputChannelLayoutPtr(), address);
    EXPECT_EQ(info.outputChannelLayoutPtr(), address);
    EXPECT_EQ(info.inputChannelLayoutSize(), 32u);
    EXPECT_EQ(info.outputChannelLayoutSize(), 32u);
    EXPECT_EQ(info.processDataCallbackPtr(), uint64_t(insert->GetProcessDataCallbackAddress()));
    EXPECT_EQ(info.resetDataCallbackPtr(), uint64_t(insert->GetResetDataCallbackAddress()));
    EXPECT_EQ(info.finalizeDataCallbackPtr(), uint64_t(insert->GetFinalizeDataCallbackAddress()));
    // The comparisons above would also hold if both sides were 0, so this one demands a real
    // callback address.
    EXPECT_NE(info.processDataCallbackPtr(), 0u);

    // Comparing the whole record shows that a removal fills in the user data and leaves the other
    // fields as a fresh record has them.
    QTAudioContextInsertRegistryInfo removal;
    removal.SetUserDataPtr(info.userDataPtr());
    EXPECT_EQ(QTAudioContextInsert::RemovalInfoFor(*insert).Data, removal.Data);
}

TEST_F(InsertTest, TheRegistryPropertyRefusesAWrongSizeAndAMovieWithoutSoundTrack) {
    ASSERT_NE(insert, nullptr);
    const int32_t movie = PlayingMovie();
    // The record itself is well formed, so the size argument of 32 is what gets refused.
    const QByteArray record = QTAudioContextInsert::RegistryInfoFor(*insert, QByteArray(8, '\0')).Data;
    EXPECT_EQ(
        ModQuicktimeExtensions::QTSetTrackProperty(movie, 1, FourCC("audi"), FourCC("regt"), 32, record),
        MovieProperties::kQTPropertyBadValueSizeErr)
        << "the old platform's 32 bytes";

    const int32_t silent = tones.BlankMovie();
    uint32_t type = 0;
    int size = 0;
    double flags = 0;
    // Asks for the track's layout directly to learn the error code. Registration has to return
    // that same code, which shows that it passes the failure on instead of replacing it.
    const int32_t firstStep = ModQuicktimeExtensions::QTGetTrackPropertyInfo(
        silent, 1, FourCC("audi"), FourCC("tlay"), type, size, flags);
    EXPECT_NE(firstStep, 0);
    EXPECT_EQ(QTAudioContextInsert::RegisterTrackInsert(insert.get(), silent, 1), firstStep);
    // A null insert is reported by an exception, unlike movie and track problems, which come back
    // as error codes.
    EXPECT_THROW(QTAudioContextInsert::RegisterTrackInsert(nullptr, movie, 1), NilObjectException);
    EXPECT_THROW(QTAudioContextInsert::RemoveTrackInsert(nullptr, movie, 1), NilObjectException);
}
