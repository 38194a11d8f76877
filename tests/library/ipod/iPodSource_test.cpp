// The iPod volume as a source: locations as file URLs on the volume and nowhere else, the
// change test by the iTunesDB's modification time, a volume without a database.
#include "iPodFixtures.h"

#include "core/AppProgressWindow.h"
#include "core/CleverProgressBar.h"
#include "core/ModFolderItems.h"
#include "library/ipod/iPodLocation.h"

#include <QUrl>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace ipodtest;

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class iPodSource : public iPodSourceTest {};

TEST_F(iPodSource, ALocationIsAFileOnTheVolumeOrBlank) {
    const QString music = volumePath() + QStringLiteral("/iPod_Control/Music/F00");
    WriteFile(music + QStringLiteral("/ABCD.mp3"), "audio");
    WriteFile(music + QStringLiteral("/Song #1 100%.mp3"), "audio");
    // Every printable ASCII character a name may hold, a tab and some beyond ASCII: the URL
    // encodes each as QUrl does.
    const QString oddName = QString::fromUtf8("\t !\"#$%&'()*+,-.;<=>?@[\\]^_`{|}~\x7f é東京🎵.mp3");
    WriteFile(music + QLatin1Char('/') + oddName, "audio");
    // Lies beside the volume folder, not in it, so no location may lead here, by whatever link.
    WriteFile(path("elsewhere/secret.mp3"), "private");
    // The links are asserted because a missing one would go unnoticed: a location that finds no
    // file is blank too, and the OUT.mp3 case would pass without testing anything.
    ASSERT_EQ(::symlink(QFile::encodeName(path("elsewhere/secret.mp3")).constData(),
                        QFile::encodeName(music + QStringLiteral("/OUT.mp3")).constData()),
              0);
    // A relative link that stays on the volume; it must be accepted, so links as such are not
    // refused.
    ASSERT_EQ(::symlink("ABCD.mp3", QFile::encodeName(music + QStringLiteral("/IN.mp3")).constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(path("elsewhere")).constData(),
                        QFile::encodeName(volumePath() + QStringLiteral("/iPod_Control/Away")).constData()),
              0);
    // A folder linked within the volume, and a track beside the volume's folders.
    ASSERT_EQ(::symlink("Music/F00",
                        QFile::encodeName(volumePath() + QStringLiteral("/iPod_Control/Inside")).constData()),
              0);
    WriteFile(volumePath() + QStringLiteral("/ROOT.mp3"), "audio");
    // The same object answers every case below, so whatever it keeps from one lookup is in play
    // for the next ones.
    const iPodLocation volume{FolderItem(volumePath())};
    // The expected URL is made by Qt from the plain path, with reserved characters encoded: "Song
    // #1 100%.mp3" ends as "Song%20%231%20100%25.mp3".
    const auto url = [](const QString& file) {
        return QString::fromUtf8(QUrl::fromLocalFile(file).toEncoded(QUrl::FullyEncoded));
    };
    struct Case {
        const char* location;
        QString expected;
    };
    // Held in a variable of its own because the table keeps only a pointer into its bytes. The odd
    // name has no colon, which separates the parts of a location, and no slash, which cannot be in
    // a file name.
    const QByteArray oddLocation = (QStringLiteral(":iPod_Control:Music:F00:") + oddName).toUtf8();
    // Colons become path separators and the leading one may be absent. An accepted link keeps the
    // path it was asked by: Inside stays Inside in the URL and is not replaced by Music/F00. Blank
    // is the answer for a missing file, an empty part, a part that is a single dot, a slash within
    // a part, and a link that leaves the volume, whether it is the file or a folder on the way.
    const Case cases[] = {
        {":iPod_Control:Music:F00:ABCD.mp3", url(music + QStringLiteral("/ABCD.mp3"))},
        {oddLocation.constData(), url(music + QLatin1Char('/') + oddName)},
        {"iPod_Control:Music:F00:ABCD.mp3", url(music + QStringLiteral("/ABCD.mp3"))},
        {":iPod_Control:Music:F00:Song #1 100%.mp3", url(music + QStringLiteral("/Song #1 100%.mp3"))},
        {":iPod_Control:Music:F00:IN.mp3", url(music + QStringLiteral("/IN.mp3"))},
        {":iPod_Control:Music:F00:GONE.mp3", {}},
        {":iPod_Control:Music:F00:..:..:..:..:elsewhere:secret.mp3", {}},
        {":iPod_Control:Music:F00:.:ABCD.mp3", {}},
        {":iPod_Control::Music:F00:ABCD.mp3", {}},
        {":iPod_Control:Music/F00:ABCD.mp3", {}},
        {":iPod_Control:Music:F00:OUT.mp3", {}},
        {":iPod_Control:Away:secret.mp3", {}},
        {":iPod_Control:Inside:ABCD.mp3",
         url(volumePath() + QStringLiteral("/iPod_Control/Inside/ABCD.mp3"))},
        {":iPod_Control:Inside:OUT.mp3", {}},
        {":iPod_Control:Inside:GONE.mp3", {}},
        {":ROOT.mp3", url(volumePath() + QStringLiteral("/ROOT.mp3"))},
        {":", {}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(volume.FileURL(QString::fromUtf8(c.location)), c.expected) << c.location;
    // A file that comes after its folder was first read is found all the same.
    WriteFile(music + QStringLiteral("/LATE.mp3"), "audio");
    // The folder F00 was already looked up many times by this object, so a listing kept from then
    // would not have the new name.
    EXPECT_EQ(volume.FileURL(QStringLiteral(":iPod_Control:Music:F00:LATE.mp3")),
              url(music + QStringLiteral("/LATE.mp3")));
    EXPECT_TRUE(
        volume.FileURL(QStringLiteral(":iPod_Control:Music:F00:AB") + QChar(0) + QStringLiteral("CD.mp3"))
            .isEmpty());
    // With no volume folder there is nothing to resolve against, and even a well-formed location
    // is blank.
    EXPECT_TRUE(
        iPodLocation(FolderItem()).FileURL(QStringLiteral(":iPod_Control:Music:F00:ABCD.mp3")).isEmpty());
    // The deck finds the file again from the URL.
    EXPECT_EQ(ModFolderItems::GetFolderItemFromFileURL(url(music + QStringLiteral("/Song #1 100%.mp3")))
                  .AbsolutePath(),
              music + QStringLiteral("/Song #1 100%.mp3"));
}

TEST_F(iPodSource, ANewModificationTimeCountsAsAChange) {
    const std::vector<GivenTrack> tracks{{QStringLiteral("0000000000000001"), 0, 1000}};
    const std::vector<GivenPlaylist> playlists{
        {QStringLiteral("master"), QStringLiteral("A1"), QStringLiteral("MYIPOD"), {0}}};
    WriteiTunesDB(databaseFile(), QStringLiteral("1"), tracks, playlists);
    // The progress bar as the parse ends: its maximum is the file's length.
    struct Watching : iPodFileReadLibrary {
        using iPodFileReadLibrary::iPodFileReadLibrary;
        // Stays at -1 until the hook has run, so an import that never reaches the end of the parse
        // fails the checks below.
        int maximum = -1;
        int value = -1;
        void FinishedParsingLibrary() override {
            maximum = AppProgressWindow::Instance()->ActionProgressBar()->Maximum();
            value = AppProgressWindow::Instance()->ActionProgressBar()->Value();
        }
    };
    // Kept under its own type to read the recorded numbers, while the fixture's pointer shares the
    // same object so that ImportiPod and TearDown work on it.
    auto watching = std::make_shared<Watching>(FolderItem(volumePath()), QString(), nullptr);
    watching->SetSongDatabase(opened.database);
    ipod = watching;
    // Never imported.
    EXPECT_TRUE(ipod->FileHasChangedSinceLastSuccessfulParse());
    const ImportOutcome first = ImportiPod(ImportCaller::iPodConnected);
    EXPECT_TRUE(first.importRan);
    ASSERT_FALSE(first.importFailed) << ipod->lastError.toStdString();
    EXPECT_EQ(watching->maximum, QFileInfo(databaseFile()).size());
    EXPECT_GT(watching->value, 0);
    EXPECT_FALSE(ipod->FileHasChangedSinceLastSuccessfulParse());
    // Nothing changed since the first import, so connecting the iPod again does not import; this
    // is no failure, the import just does not run.
    EXPECT_FALSE(ImportiPod(ImportCaller::iPodConnected).importRan);

    // The access time comes first, the modification time second. Setting a fixed time far from the
    // present avoids relying on the clock having moved on since the file was written, and as the
    // content is untouched, the time alone must count as the change.
    const timespec later[2] = {{2000000000, 5}, {2000000000, 5}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(databaseFile()).constData(), later, 0), 0);
    EXPECT_TRUE(ipod->FileHasChangedSinceLastSuccessfulParse());
    EXPECT_TRUE(ImportiPod(ImportCaller::iPodConnected).importRan);
    // The second import has stored the new time, so the same file is not taken as changed again.
    EXPECT_FALSE(ipod->FileHasChangedSinceLastSuccessfulParse());
}

TEST_F(iPodSource, AVolumeWithoutADatabaseFailsWithItsReason) {
    // SetUp makes the volume folder but no database. A missing file is not a change, so connecting
    // stays quiet, while the menu's reimport skips that test, runs and has to report why it
    // failed.
    EXPECT_FALSE(ipod->FileHasChangedSinceLastSuccessfulParse());
    EXPECT_FALSE(ImportiPod(ImportCaller::iPodConnected).importRan);
    const ImportOutcome forced = ImportiPod(ImportCaller::MenuReimport);
    EXPECT_TRUE(forced.importFailed);
    EXPECT_EQ(ipod->lastError, QStringLiteral("Unable to open iPod Library file"));
    // Asserted, since taking the last message of an empty list is not allowed.
    ASSERT_FALSE(boxes.Messages().isEmpty());
    EXPECT_TRUE(boxes.Messages().back().endsWith(QStringLiteral("Unable to open iPod Library file")));

    // No volume at all.
    iPodFileReadLibrary none(FolderItem(), QString(), nullptr);
    // A source without a folder can still be constructed and asked; it holds the same unknown
    // serial number and version 0x0000 as a volume without SysInfo.
    EXPECT_TRUE(none.LibraryFile.IsNil());
    EXPECT_FALSE(none.FileHasChangedSinceLastSuccessfulParse());
    EXPECT_EQ(none.iPodSerialNumber, iPodBaseLibrary::kUnknownSerialNumber);
    EXPECT_EQ(none.iPodVersion, QStringLiteral("0x0000"));
}

} // namespace
