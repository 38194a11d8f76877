// What the grid's cells show of stored values, and the select the grid hands the background
// task: pure functions, as tables.
#include "library/ModLibraryColumns.h"
#include "library/grid/LibraryGridCells.h"
#include "library/grid/LibraryGridQuery.h"

#include <gtest/gtest.h>

namespace {

using namespace LibraryGridCells;

TEST(LibraryGridCells, TimesWithoutAndWithHundredths) {
    const struct {
        double seconds;
        bool hundredths;
        const char* text;
    } cases[] = {
        {0, false, "0:00"},           {59.999, false, "0:59"},        {65.4, false, "1:05"},
        {3600, false, "1:00:00"},     {36000, false, "10:00:00"},     {86399, false, "23:59:59"},
        {86400, false, "1:00:00:00"}, {90061, false, "1:01:01:01"},   {-0.5, false, ""},
        {1.5, true, "0:01.50"},       {0.05, true, "0:00.05"},        {83.25, true, "1:23.25"},
        {59.996, true, "1:00.00"},    {3599.999, true, "1:00:00.00"}, {-1, true, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LibrarySecondsToString(c.seconds, c.hundredths, QLatin1Char('.')),
                  QString::fromUtf8(c.text))
            << c.seconds;
    EXPECT_EQ(LibrarySecondsToString(1.5, true, QLatin1Char(',')), QStringLiteral("0:01,50"));
}

TEST(LibraryGridCells, RatingsTrackNumbersCommentsAndKinds) {
    // A star stands for each full 20 points, so 99 still gives 4, and the result is capped: 255 /
    // 20 would be 12 but shows 5.
    const std::pair<int, int> ratings[] = {{0, 0},   {19, 0},  {20, 1},  {99, 4},
                                           {100, 5}, {119, 5}, {120, 5}, {255, 5}};
    for (const auto& [rating, stars] : ratings)
        EXPECT_EQ(RatingStars(rating), stars) << rating;

    EXPECT_EQ(TrackNumberText(3, 12), QStringLiteral("3 of 12"));
    EXPECT_EQ(TrackNumberText(3, 0), QStringLiteral("3"));
    // A count of 0 drops the "of" part, while a number of 0 is kept as long as the count is known;
    // the text is empty just when both are 0.
    EXPECT_EQ(TrackNumberText(0, 0), QString());
    EXPECT_EQ(TrackNumberText(0, 12), QStringLiteral("0 of 12"));

    // Only the line feed is replaced by the visible sign; the carriage return passes through as it
    // is.
    EXPECT_EQ(CommentText(QStringLiteral("a\nb\rc")), QStringLiteral("a\u2326b\rc"));

    ModLibraryColumns::SetUpLibraryColumns();
    const QString video = ModLibraryColumns::kLibraryKind_ProtectedMPEG4VideoFile();
    const QString audio = ModLibraryColumns::kLibraryKind_ProtectedAACAudioFile();
    // The flag makes no difference to protected video, but it decides between Video and Lock for
    // protected audio.
    EXPECT_EQ(KindPictureFor(video, true), KindPicture::Unusable);
    EXPECT_EQ(KindPictureFor(video, false), KindPicture::Unusable);
    EXPECT_EQ(KindPictureFor(QStringLiteral("MPEG-4 video file"), true), KindPicture::Video);
    EXPECT_EQ(KindPictureFor(audio, true), KindPicture::Video);
    EXPECT_EQ(KindPictureFor(audio, false), KindPicture::Lock);
    EXPECT_EQ(KindPictureFor(QStringLiteral("MPEG audio file"), false), KindPicture::None);
}

// A cell shows what the whole text elided would show, whatever the text's length.
TEST(LibraryGridCells, ACellMeasuresNoMoreOfItsTextThanItCanShow) {
    const QFontMetrics metrics(QFont(QStringLiteral("Lucida Grande"), 11));
    const QString huge = QStringLiteral("Rock & Roll ") + QString(50'000'000, QLatin1Char('x'));
    // Each emoji takes two UTF-16 units and the first starts at index 40, so a text cut after 41
    // units would split a pair and elide differently from the whole.
    const QString emoji = QString(40, QLatin1Char('a')) + QStringLiteral("🎧🎧🎧🎧🎧");
    for (const int width : {0, 1, 40, 200}) {
        SCOPED_TRACE(width);
        // The lengths follow the width, giving texts with a few more characters than the cell has
        // pixels, also at width 0.
        for (const QString& text : {QString(), QStringLiteral("Moon"), QString(width + 1, QLatin1Char('i')),
                                    QString(width + 5, QLatin1Char('W')), emoji}) {
            EXPECT_EQ(ElidedCellText(metrics, text, width), metrics.elidedText(text, Qt::ElideRight, width));
        }
        // Measured only as far as it could show: the same as a few thousand characters of it.
        EXPECT_EQ(ElidedCellText(metrics, huge, width),
                  metrics.elidedText(huge.left(4000), Qt::ElideRight, width));
    }
}

TEST(LibraryGridSelect, SearchWordsAreBoundOneByOne) {
    // The playlist number and the sort order are part of the SQL text; only the search words
    // travel as bound values.
    const QString head =
        QStringLiteral("SELECT * FROM Tracks, PlaylistTracks WHERE PlaylistTracks.TrackUniqueIDPtr = "
                       "Tracks.UniqueID AND PlaylistTracks.PlaylistUniqueIDPtr = 12");
    const QString order = QStringLiteral(" ORDER BY Title, ArtistNoThe, Album, TrackNumber");
    const QString orderBy = QStringLiteral("Title, ArtistNoThe, Album, TrackNumber");

    // The outer and doubled spaces must yield no empty word, which would add a third condition
    // with the pattern "%%".
    LibraryGridSelect select = BuildLibraryGridSelect(12, QStringLiteral(" blue  moon "), orderBy);
    EXPECT_EQ(
        select.sql,
        head +
            QStringLiteral(" AND (Tracks.SearchField LIKE ? ESCAPE '\\') AND (Tracks.SearchField LIKE ? "
                           "ESCAPE '\\')") +
            order);
    EXPECT_EQ(select.values, SqlValues({QStringLiteral("%blue%"), QStringLiteral("%moon%")}));

    // LIKE's wildcards and its escape character are escaped, each of them.
    select = BuildLibraryGridSelect(12, QStringLiteral("') OR ('a'='a 5%_ a\\b"), orderBy);
    // The ESCAPE clauses hold the only quotes the text may have, so once they are removed a
    // remaining quote must have come from a search word.
    EXPECT_FALSE(QString(select.sql).remove(QStringLiteral(" ESCAPE '\\'")).contains(QLatin1Char('\'')))
        << "no word reaches the text";
    // The input splits at its spaces into five words. Quotes stay unchanged, being harmless in a
    // bound value, while "5%_" becomes 5\%\_ and the single backslash in a\b is doubled.
    EXPECT_EQ(select.values,
              SqlValues({QStringLiteral("%')%"), QStringLiteral("%OR%"), QStringLiteral("%('a'='a%"),
                         QStringLiteral("%5\\%\\_%"), QStringLiteral("%a\\\\b%")}));

    // A blank search adds no condition, so the order clause follows the playlist condition
    // directly and there is nothing to bind.
    for (const char* blank : {"", "   "}) {
        select = BuildLibraryGridSelect(12, QString::fromLatin1(blank), orderBy);
        EXPECT_EQ(select.sql, head + order);
        EXPECT_TRUE(select.values.empty());
    }
}

} // namespace
