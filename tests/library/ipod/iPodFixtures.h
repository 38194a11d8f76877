#pragma once
// iPod volumes for the tests: a folder laid out as a mounted iPod, iTunesDB files written by
// libgpod from a description, hand-made iTunesDB bytes for the malformed cases, and the iPod
// source on the sources' test database.
#include "../sources/ScriptedSource.h"
#include "library/ipod/iPodFileReadLibrary.h"
#include "writer/iTunesDBWriter.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <vector>

namespace ipodtest {

using ipodwriter::GivenPlaylist;
using ipodwriter::GivenTrack;

// Writes `file` with libgpod; answers the track ID libgpod gave each track.
std::vector<int> WriteiTunesDB(const QString& file, const QString& libraryID,
                               const std::vector<GivenTrack>& tracks,
                               const std::vector<GivenPlaylist>& playlists);

// One atom as the iTunesDB holds it: tag, header length, third field, the rest of the header
// (`header` bytes in all, zero-filled), then `children`. `third` < 0 means the header's length
// plus the children's.
QByteArray Atom(const char* tag, int32_t header, int64_t third, const QByteArray& fields,
                const QByteArray& children = {});
// A string data object of `type` holding `utf16` (little-endian bytes).
QByteArray StringObject(int32_t type, const QByteArray& utf16);
QByteArray Utf16(const QString& text);
void PutInt32(QByteArray& block, qsizetype offset, int32_t value);

inline void WriteFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(content), content.size());
}

// The iPod source of a volume folder on the sources' test database.
class iPodSourceTest : public sourcestest::SourcesTest {
protected:
    void SetUp() override {
        SourcesTest::SetUp();
        QDir().mkpath(volumePath());
        MakeSource();
    }
    void TearDown() override {
        ipod.reset();
        SourcesTest::TearDown();
    }
    void MakeSource() {
        ipod = std::make_shared<iPodFileReadLibrary>(FolderItem(volumePath()), QString(), nullptr);
        ipod->SetSongDatabase(opened.database);
    }

    QString volumePath() const { return path("volume/MYIPOD"); }
    QString databaseFile() const { return volumePath() + QStringLiteral("/iPod_Control/iTunes/iTunesDB"); }

    ImportOutcome ImportiPod(ImportCaller whereFrom = ImportCaller::MenuReimport) {
        return ipod->UpdateFromFile(whereFrom, false);
    }

    std::shared_ptr<iPodFileReadLibrary> ipod;
};

} // namespace ipodtest
