// The record base classes and the source base's date conversion.
#include "library/sources/iBaseLibrary.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// The article counts only at the very start and with a space after it, in any case: "Theatre" and
// a lone "The" keep theirs, and a leading space protects it. It is removed once, so "the the"
// leaves "the".
TEST(LibraryRecords, ArtistNoTheRemovesOneLeadingArticleAndLowersTheRest) {
    const std::pair<const char*, const char*> cases[] = {
        {"The Beatles", "beatles"},
        {"Theatre", "theatre"},
        {"The", "the"},
        {"the the", "the"},
        {"", ""},
        {"THE WHO", "who"},
        {" The X", " the x"},
        {"Die Ärzte", "die ärzte"},
    };
    for (const auto& [artist, key] : cases)
        EXPECT_EQ(iBaseTrack::ArtistNoThe(QString::fromUtf8(artist)), QString::fromUtf8(key)) << artist;
}

TEST(LibraryRecords, PeakLevelOfVolumeAdjustments) {
    // From 1 up the levels agree with (255 - adjustment) / 2, truncated toward zero: 3 gives 252 /
    // 2 = 126, 256 gives -1 / 2 = 0 and 257 gives -2 / 2 = -1. Zero and below give -1 instead of
    // following the formula.
    const std::pair<int32_t, int32_t> cases[] = {{0, -1},  {-255, -1}, {1, 127}, {2, 126}, {3, 126},
                                                 {254, 0}, {255, 0},   {256, 0}, {257, -1}};
    for (const auto& [adjustment, level] : cases)
        EXPECT_EQ(iBaseTrack::PeakLevel(adjustment), level) << adjustment;
}

// The base classes accept every value set here and drop it, so the getters answer with empty, zero
// or false.
TEST(LibraryRecords, PlainRecordsKeepNothing) {
    iBaseTrack track;
    track.SetTitle(QStringLiteral("Title"));
    track.SetBPMFromSingle(120.5f);
    track.SetHasVideo(QStringLiteral("true"));
    EXPECT_EQ(track.GetTitle(), QString());
    EXPECT_EQ(track.GetBPM(), 0);
    EXPECT_FALSE(track.GetHasVideo());
    EXPECT_EQ(track.Path(), QString());

    iBasePlaylist playlist;
    playlist.SetMaster(true);
    EXPECT_FALSE(playlist.GetMaster());
    EXPECT_EQ(iBasePlaylistTrack().TrackID, 0);

    iBaseLibrary library(LibrarySourceKind::Other);
    EXPECT_FALSE(library.ParseLibrary(false, false, false));
    EXPECT_NE(dynamic_cast<iBaseTrack*>(library.NewiTrackObject().get()), nullptr);
}

TEST(LibraryRecords, LastModifiedOfAPlainTrackDescribesTheOrigin) {
    // The origin is midnight UTC shown in local time, so west of Greenwich the expected text names
    // the last day of 1903.
    const QDateTime origin = QDateTime(QDate(1904, 1, 1), QTime(0, 0), Qt::UTC).toLocalTime();
    const QLocale locale;
    EXPECT_EQ(iBaseTrack().LastModified(), locale.toString(origin.date(), QLocale::LongFormat) +
                                               QLatin1Char(' ') +
                                               locale.toString(origin.time(), QLocale::LongFormat));
    EXPECT_EQ(iBaseTrack::DateAdded(65.0), QDateTime(QDate(1904, 1, 1), QTime(0, 1, 5), Qt::UTC));
}

TEST(LibraryRecords, ParseiTunesDateCountsUtcSecondsWhateverTheTimeZone) {
    // TZ belongs to the whole process, so it is put back below for the tests that follow.
    const QByteArray previous = qgetenv("TZ");
    for (const char* zone : {"UTC", "America/Los_Angeles", "Asia/Kolkata"}) {
        qputenv("TZ", zone);
        // Makes the C library read the changed TZ; without it the zones might not take effect.
        tzset();
        // Were the text taken as local time, Asia/Kolkata, 5:30 ahead, would be off by 19,800
        // seconds.
        EXPECT_EQ(iBaseLibrary::ParseiTunesDate(QStringLiteral("1904-01-01T00:01:05Z")), 65.0) << zone;
        EXPECT_EQ(iBaseLibrary::ParseiTunesDate(QStringLiteral("1904-01-01T00:00:00Z")), 0.0) << zone;
    }
    // qgetenv gives an empty array for an unset variable, so an empty value is restored by
    // unsetting it.
    if (previous.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", previous);
    tzset();
    // 2007-03-15 is 37,694 days after 1904-01-01.
    EXPECT_EQ(iBaseLibrary::ParseiTunesDate(QStringLiteral("2007-03-15T21:04:05Z")),
              37694.0 * 86400 + 21 * 3600 + 4 * 60 + 5);
    // Fields past their range carry over: month 13 is January of the next year.
    EXPECT_EQ(iBaseLibrary::ParseiTunesDate(QStringLiteral("1904-13-01T00:00:00Z")), 366.0 * 86400);
    EXPECT_EQ(iBaseLibrary::ParseiTunesDate(QString()), 0.0);
}

} // namespace
