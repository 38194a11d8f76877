// The device search on the real composition: PortAudio lists what an ALSA configuration of
// the test's own defines, the registry and the hardware layer pass it on, and the search
// chooses the defaults. Runs in its own executable so that ALSA reads no other configuration.
#include "audio/ModOutputs.h"
#include "core/ModalRecorder.h"
#include "platform/audio/DeviceRegistry.h"
#include "support/TempDir.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <unistd.h>

namespace {

// Stereo PCMs over a PCM that discards what it is given; "default" is ALSA's default plug-in.
constexpr const char* kSilence = "pcm.quendalsilence { type null }\n";
std::string StereoPCM(const char* name) {
    return std::string("pcm.") + name +
           " { type plug slave { pcm \"quendalsilence\" channels 2 rate 48000 } }\n";
}

class RealDevices : public ::testing::Test {
protected:
    void TearDown() override {
        ModOutputs::GenericOutputDevices.reset();
        ModOutputs::DefaultMasterOutputDeviceUniqueID.clear();
        ModOutputs::DefaultCueOutputDeviceUniqueID.clear();
    }

    // ALSA reads this file in place of its own configuration; a new file each time, so that
    // ALSA sees that its configuration changed.
    void UseAlsaConfiguration(const std::string& text) {
        const auto file = folder_.write("asound" + std::to_string(++written_) + ".conf", text);
        setenv("ALSA_CONFIG_PATH", file.c_str(), 1);
        setenv("JACK_NO_START_SERVER", "1", 1);
    }

    static QStringList ListedUniqueIDs() {
        QStringList ids;
        for (int i = 0; i < ModOutputs::GetNumberOfOutputDevices(); ++i)
            ids << ModOutputs::GetOutputDevice(i)->UniqueID();
        return ids;
    }

    testsupport::TempDir folder_;
    int written_ = 0;
    ModalRecorder recorder_;
};

TEST_F(RealDevices, TheSoundSystemsDefaultIsTheDefaultMasterAndTheSilentDeviceIsNotOffered) {
    UseAlsaConfiguration(StereoPCM("cardone") + StereoPCM("default") + StereoPCM("cardtwo") + kSilence);
    ASSERT_TRUE(ModOutputs::FindAllOutputDevices());

    const QStringList ids = ListedUniqueIDs();
    ASSERT_FALSE(ids.isEmpty());
    EXPECT_EQ(ids.front(), "alsa:default");
    EXPECT_TRUE(ids.contains("alsa:cardone") && ids.contains("alsa:cardtwo") &&
                ids.contains("alsa:quendalsilence"))
        << ids.join(", ").toStdString();
    EXPECT_FALSE(ids.contains(QString::fromUtf8(platform::audio::DeviceRegistry::kNullDeviceUniqueID)));
    EXPECT_EQ(ModOutputs::DefaultMasterOutputDeviceUniqueID, "alsa:default");
    EXPECT_EQ(ModOutputs::DefaultCueOutputDeviceUniqueID, ids[1]);
    EXPECT_EQ(platform::audio::DeviceRegistry::DefaultDevice().uniqueID, "alsa:default")
        << "the fall-back of a missing device is the same default";
    EXPECT_TRUE(recorder_.Messages().isEmpty());
}

TEST_F(RealDevices, IDsStayWhenTheDevicesComeInAnotherOrder) {
    UseAlsaConfiguration(StereoPCM("cardone") + StereoPCM("cardtwo") + StereoPCM("default") + kSilence);
    ASSERT_TRUE(ModOutputs::FindAllOutputDevices());
    const QStringList before = ListedUniqueIDs();
    platform::audio::AudioDevice cardOne;
    ASSERT_EQ(platform::audio::DeviceRegistry::FindDevice("alsa:cardone", &cardOne), 0);

    UseAlsaConfiguration(kSilence + StereoPCM("default") + StereoPCM("cardtwo") + StereoPCM("cardone"));
    ASSERT_TRUE(ModOutputs::FindAllOutputDevices());
    QStringList after = ListedUniqueIDs();
    EXPECT_EQ(after.front(), "alsa:default");
    QStringList sortedBefore = before;
    sortedBefore.sort();
    after.sort();
    EXPECT_EQ(after, sortedBefore);
    platform::audio::AudioDevice again;
    ASSERT_EQ(platform::audio::DeviceRegistry::FindDevice("alsa:cardone", &again), 0);
    EXPECT_EQ(again.id, cardOne.id);
}

TEST_F(RealDevices, OneDeviceIsTheMasterAndTheCueDevice) {
    UseAlsaConfiguration(StereoPCM("default") + kSilence);
    ASSERT_TRUE(ModOutputs::FindAllOutputDevices());
    EXPECT_EQ(ListedUniqueIDs().size(), 2);
    // A machine with one card.
    UseAlsaConfiguration("pcm.default { type null }\n");
    ASSERT_TRUE(ModOutputs::FindAllOutputDevices());
    EXPECT_EQ(ListedUniqueIDs(), QStringList{"alsa:default"});
    EXPECT_EQ(ModOutputs::DefaultMasterOutputDeviceUniqueID, "alsa:default");
    EXPECT_EQ(ModOutputs::DefaultCueOutputDeviceUniqueID, "alsa:default");
    EXPECT_TRUE(recorder_.Messages().isEmpty());
}

TEST_F(RealDevices, WithNoDeviceTheUserIsToldAndTheSilentDeviceIsUsed) {
    // A machine without a sound card: ALSA's default names a card that is not there. (With no
    // PCM defined at all PortAudio's ALSA host asserts; ALSA's own configuration always has some.)
    UseAlsaConfiguration("pcm.default { type hw card 0 }\n");
    ASSERT_TRUE(ModOutputs::FindAllOutputDevices()) << "the program still starts";
    const QString silent = QString::fromUtf8(platform::audio::DeviceRegistry::kNullDeviceUniqueID);
    EXPECT_EQ(ListedUniqueIDs(), QStringList{silent});
    EXPECT_EQ(ModOutputs::DefaultMasterOutputDeviceUniqueID, silent);
    EXPECT_EQ(ModOutputs::DefaultCueOutputDeviceUniqueID, silent);
    EXPECT_EQ(recorder_.Messages(), QStringList{"No sound devices were found"});
}

TEST_F(RealDevices, ProbingWritesNothingOnTheConsoleUnlessATraceIsAskedFor) {
    // ALSA cannot open the default PCM, and no JACK server runs: both would complain.
    UseAlsaConfiguration("pcm.default { type hw card 0 }\n");
    unsetenv("QUENDAL_TRACE");
    const std::filesystem::path console = folder_.path() / "console.txt";
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int file = open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    dup2(file, STDERR_FILENO);
    close(file);
    ModOutputs::FindAllOutputDevices();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::ifstream written(console);
    const std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "");
}

} // namespace
