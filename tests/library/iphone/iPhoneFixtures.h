#pragma once
// Phones for the tests: the fake phone backend installed in the shared phone file service
// (which the real connector of libAmbiro.so uses too), iTunesDB bytes written by libgpod for
// it to serve, and the sources' test database and browser.
#include "../ipod/iPodFixtures.h"
#include "phone/FakePhoneBackend.h"
#include "phone/PhoneFileService.h"
#include "prefs/ModPrefs.h"
#include "tasks/EventQueue.h"

#include <QCoreApplication>
#include <chrono>
#include <thread>

namespace iphonetest {

// Where a phone keeps its music database.
inline const std::string kPhoneDatabase = "/iTunes_Control/iTunes/iTunesDB";

class PhoneTest : public sourcestest::SourcesTest {
protected:
    void SetUp() override {
        SourcesTest::SetUp();
        auto fake = std::make_unique<platform::FakePhoneBackend>();
        phones = fake.get();
        platform::PhoneFileService::Shared().UseBackend(std::move(fake));
        detectWasOn_ = ModPrefs::PrefsSongLibraryiPodsDetectWhenConnected;
        ModPrefs::PrefsSongLibraryiPodsDetectWhenConnected = true;
    }
    void TearDown() override {
        platform::PhoneFileService::Shared().UseBackend(std::make_unique<platform::FakePhoneBackend>());
        platform::tasks::MainEventQueue().dispatchPending();
        ModPrefs::PrefsSongLibraryiPodsDetectWhenConnected = detectWasOn_;
        SourcesTest::TearDown();
    }

    // An iTunesDB of `count` tracks ("Song 1".., at ":iTunes_Control:Music:F00:T<n>.mp3") in the
    // master playlist and one more, as libgpod writes it.
    QByteArray Database(int count) {
        std::vector<ipodtest::GivenTrack> tracks;
        ipodtest::GivenPlaylist playlist{
            QStringLiteral("plain"), QStringLiteral("5555AAAA5555AAAA"), QStringLiteral("Warm-up"), {}};
        for (int at = 1; at <= count; ++at) {
            ipodtest::GivenTrack track;
            track.persistentID = QStringLiteral("%1").arg(0x1000 + at, 16, 16, QLatin1Char('0')).toUpper();
            track.lengthMs = 200000;
            track.location = QStringLiteral(":iTunes_Control:Music:F00:T%1.mp3").arg(at);
            track.title = QStringLiteral("Song %1").arg(at);
            tracks.push_back(track);
            playlist.tracks.push_back(at - 1);
        }
        const QString file = path("written/iTunesDB");
        ipodtest::GivenPlaylist master = playlist;
        master.kind = QStringLiteral("master");
        master.persistentID = QStringLiteral("4444BBBB4444BBBB");
        master.name = QStringLiteral("Phone");
        ipodtest::WriteiTunesDB(file, QStringLiteral("123456789ABCDEF"), tracks, {master, playlist});
        QFile written(file);
        EXPECT_TRUE(written.open(QIODevice::ReadOnly));
        return written.readAll();
    }

    // A phone with a name, a class and a product ID, serving `database`; not attached yet.
    void MakePhone(const std::string& udid, const QByteArray& database, uint32_t productId = 0x1292,
                   const std::string& name = "Anna's iPhone") {
        phones->SetProductId(udid, productId);
        phones->SetDeviceValue(udid, "DeviceName", name);
        phones->SetDeviceValue(udid, "DeviceClass", "iPhone");
        phones->SetFile(kPhoneDatabase, std::vector<uint8_t>(database.begin(), database.end()));
    }

    // Runs the main event queue until `done` holds: false when it does not within 30 s (the
    // connector's task runs on a thread of its own).
    template <typename Done>
    static bool RunUntil(Done done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            platform::tasks::MainEventQueue().dispatchPending();
            QCoreApplication::processEvents();
            std::this_thread::yield();
        }
        return true;
    }

    platform::FakePhoneBackend* phones = nullptr;

private:
    bool detectWasOn_ = true;
};

} // namespace iphonetest
