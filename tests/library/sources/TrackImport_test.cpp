// What the track writer stores for what a reader hands over: one table of cases, each a
// one-track import into a real song database.
#include "ScriptedSource.h"

#include <cmath>

namespace {

using namespace sourcestest;

// One import of one track. The script plays the reader, and the members after the expected row
// choose the source kind and the precise-BPM preferences in force. Those have defaults, so a case
// can stop after the row.
struct TrackCase {
    const char* name;
    TrackScript script;
    // Columns of Tracks and the one row they must hold, "|"-joined.
    const char* columns;
    // BPM is in thousandths: 128.35 is stored as 128350. The value passes through single precision
    // and the rest is cut off, not rounded, so 99.99 becomes 99989 and 120.1 becomes 120099.
    const char* row;
    LibrarySourceKind kind = LibrarySourceKind::iTunesLibraryFile;
    const char* iTunesField = "comment";
    bool iTunesPreciseBPM = true;
    const char* iPodField = "comment";
};

class TrackImport : public SourcesTest {};

// SearchField joins album, artist, title, genre, composer and comments with single spaces, keeping
// the spaces around empty parts. A track with only the comment "Great tune" therefore gets five
// spaces in front of it, and an empty track gets five spaces alone.
TEST_F(TrackImport, ColumnsWrittenForWhatTheReaderGives) {
    const TrackCase cases[] = {
        {"words and a tag in the selected field",
         [](iBaseTrack& t) { t.SetComments(QStringLiteral("Great tune [BPM]128.35[/BPM]")); },
         "BPM, Comments, CommentsIsNotBlank, SearchField", "128350|Great tune|1|     Great tune"},
        {"only a tag", [](iBaseTrack& t) { t.SetComments(QStringLiteral("[BPM]128.35[/BPM]")); },
         "BPM, Comments, CommentsIsNotBlank, SearchField", "128350||0|     "},
        {"a tag in a field not selected",
         [](iBaseTrack& t) { t.SetGrouping(QStringLiteral("Club [BPM]99[/BPM]")); },
         "BPM, Grouping, GroupingIsNotBlank, SearchField", "0|Club|1|     "},
        {"a tag of 0 leaves the source's later BPM in force",
         [](iBaseTrack& t) {
             // A tag of 0 is cut out of the comment but does not count as a loaded BPM, so the 120
             // that follows is accepted.
             t.SetComments(QStringLiteral("a [BPM]0[/BPM]"));
             t.SetBPMFromSingle(120.0f);
         },
         "BPM, Comments", "120000|a"},
        {"an empty tag", [](iBaseTrack& t) { t.SetComments(QStringLiteral("[BPM][/BPM] b")); },
         "BPM, Comments", "0|b"},
        {"a tag that is not a number",
         [](iBaseTrack& t) {
             // The unreadable tag leaves an empty comment, and so CommentsIsNotBlank is 0; the BPM
             // comes from the 90 set after it.
             t.SetComments(QStringLiteral("[BPM]fast[/BPM]"));
             t.SetBPMFromSingle(90.0f);
         },
         "BPM, Comments, CommentsIsNotBlank", "90000||0"},
        {"a lower-case tag", [](iBaseTrack& t) { t.SetComments(QStringLiteral("x [bpm]125[/bpm]")); },
         "BPM, Comments", "125000|x"},
        {"two tags: the first read and removed",
         [](iBaseTrack& t) { t.SetComments(QStringLiteral("[BPM]120[/BPM] x [BPM]130[/BPM]")); },
         "BPM, Comments", "120000|x [BPM]130[/BPM]"},
        {"a tag in the middle keeps both spaces",
         [](iBaseTrack& t) { t.SetComments(QStringLiteral("  a [BPM]120[/BPM] b  ")); }, "Comments", "a  b"},
        {"99.99 narrowed to single precision",
         [](iBaseTrack& t) { t.SetComments(QStringLiteral("[BPM]99.99[/BPM]")); }, "BPM", "99989"},
        {"120.1 narrowed to single precision",
         [](iBaseTrack& t) { t.SetComments(QStringLiteral("[BPM]120.1[/BPM]")); }, "BPM", "120099"},
        {"the source's BPM before the tag is overwritten",
         [](iBaseTrack& t) {
             t.SetBPMFromSingle(120.0f);
             t.SetComments(QStringLiteral("[BPM]121.5[/BPM]"));
         },
         "BPM", "121500"},
        {"the source's BPM after the tag is ignored",
         [](iBaseTrack& t) {
             t.SetComments(QStringLiteral("[BPM]121.5[/BPM]"));
             // Once a tag has supplied the BPM, later values from the source are dropped;
             // otherwise this would store 120000.
             t.SetBPMFromSingle(120.0f);
         },
         "BPM", "121500"},
        {"precise BPM off: tags removed, the source's BPM kept",
         [](iBaseTrack& t) {
             t.SetBPMFromSingle(100.0f);
             // With the preference off the tag is still removed from the text, but its 128 is not
             // used.
             t.SetComments(QStringLiteral("x [BPM]128[/BPM]"));
         },
         "BPM, Comments", "100000|x", LibrarySourceKind::iTunesLibraryFile, "comment", false},
        {"the composer selected",
         [](iBaseTrack& t) { t.SetComposer(QStringLiteral(" Bach [BPM]72[/BPM] ")); },
         "BPM, Composer, ComposerIsNotBlank, SearchField", "72000|Bach|1|    Bach ",
         LibrarySourceKind::iTunesLibraryFile, "Composer"},
        {"an iPhone follows the iPod preferences",
         [](iBaseTrack& t) { t.SetComposer(QStringLiteral("[BPM]126[/BPM]")); }, "BPM", "126000",
         LibrarySourceKind::iPhone, "comment", true, "composer"},
        {"an iPod ignores the iTunes field",
         [](iBaseTrack& t) { t.SetComposer(QStringLiteral("[BPM]126[/BPM]")); }, "BPM", "0",
         LibrarySourceKind::iPod, "composer", true, "comment"},
        {"a source BPM too large for 32 bits is no value", [](iBaseTrack& t) { t.SetBPMFromSingle(3.0e6f); },
         "BPM", "0"},
        {"an infinite or NaN source BPM is no value",
         [](iBaseTrack& t) {
             // Neither can be converted to a 32-bit integer, so both calls leave the BPM at 0. The
             // case before fails for range: 3,000,000 in thousandths is 3,000,000,000, above the
             // limit of 2,147,483,647.
             t.SetBPMFromSingle(INFINITY);
             t.SetBPMFromSingle(NAN);
         },
         "BPM", "0"},
        {"a tag too large for 32 bits is no value and is still removed",
         [](iBaseTrack& t) {
             // 99999999 in thousandths is about 1e11 and does not fit. The tag goes from the text
             // without marking the BPM as loaded, so 128 is still taken.
             t.SetComments(QStringLiteral("x [BPM]99999999[/BPM]"));
             t.SetBPMFromSingle(128.0f);
         },
         "BPM, Comments", "128000|x"},
        {"start time 0 and volume adjustment 0 stay unknown",
         [](iBaseTrack& t) {
             // Zero is treated as not given: both columns keep the -1 of a track whose setters
             // were never called.
             t.SetStartTime(0);
             t.SetVolumeAdjustment(0);
         },
         "StartPoint, AutoGain", "-1|-1"},
        {"start time and volume adjustment 1",
         [](iBaseTrack& t) {
             t.SetStartTime(1500);
             // The stored scale runs the other way: 1 gives 127, and 255 in the next case gives 0.
             t.SetVolumeAdjustment(1);
         },
         "StartPoint, AutoGain", "1500|127"},
        {"volume adjustment 255", [](iBaseTrack& t) { t.SetVolumeAdjustment(255); }, "AutoGain", "0"},
        {"nothing set: unknowns and the five spaces", [](iBaseTrack&) {},
         "StartPoint, AutoGain, BPM, SearchField, HasVideo, ArtistIsNotBlank", "-1|-1|0|     |0|0"},
        {"empty album, artist and genre are still not blank",
         [](iBaseTrack& t) {
             // For these three fields the flag records that the setter was called, even with a
             // null string. Comments differ: there the flag follows the text left after the tag is
             // removed.
             t.SetAlbum(QString());
             t.SetArtist(QString());
             t.SetGenre(QString());
         },
         "Album, AlbumIsNotBlank, Artist, ArtistIsNotBlank, ArtistNoThe, Genre, GenreIsNotBlank",
         "|1||1|||1"},
        {"has video only for a true text", [](iBaseTrack& t) { t.SetHasVideo(QStringLiteral("false")); },
         "HasVideo", "0"},
        {"has video true", [](iBaseTrack& t) { t.SetHasVideo(QStringLiteral("true")); }, "HasVideo", "1"},
        {"the search text: six parts in order, grouping left out",
         [](iBaseTrack& t) {
             // The setters run in another order than the parts are stored in, so the text cannot
             // simply grow with each call. ArtistNoThe drops the article and lowers the case,
             // while SearchField keeps "The B".
             t.SetComments(QStringLiteral("D"));
             t.SetComposer(QStringLiteral(" C "));
             t.SetGrouping(QStringLiteral("not searched"));
             t.SetGenre(QStringLiteral("G"));
             t.SetTitle(QStringLiteral("T"));
             t.SetArtist(QStringLiteral("The B"));
             t.SetAlbum(QStringLiteral("A"));
         },
         "SearchField, ArtistNoThe", "A The B T G C D|b"},
        {"plain columns",
         [](iBaseTrack& t) {
             t.SetTrackID(42);
             t.SetTitle(QStringLiteral("Song 'quoted'"));
             t.SetKind(QStringLiteral("MPEG audio file"));
             t.SetLocation(QStringLiteral("file:///music/a.mp3"));
             t.SetPersistentID(QStringLiteral("0A1B2C3D4E5F6071"));
             t.SetTotalTime(215000);
             t.SetTrackNumber(3);
             t.SetTrackCount(12);
             t.SetYear(1999);
             t.SetRating(80);
         },
         "UniqueID, Title, Kind, Location, PersistentID, Duration, TrackNumber, TrackCount, Year, MyRating, "
         "EndPoint",
         "42|Song 'quoted'|MPEG audio file|file:///music/a.mp3|0A1B2C3D4E5F6071|215000|3|12|1999|80|0"},
    };
    for (const TrackCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All three preferences are set on every pass, so none carries over from the case before.
        ModPrefs::PrefsSongLibraryiTunesSavePreciseBPMField = QString::fromLatin1(c.iTunesField);
        ModPrefs::PrefsSongLibraryiTunesSavePreciseBPM = c.iTunesPreciseBPM;
        ModPrefs::PrefsSongLibraryiPodsSavePreciseBPMField = QString::fromLatin1(c.iPodField);
        // A new source drops the script and state of the last one but keeps the database; the
        // import empties that first, so the SELECT below finds one row without a WHERE.
        UseSource(c.kind);
        source->tracks = {c.script};
        const ImportOutcome outcome = Import();
        ASSERT_FALSE(outcome.importFailed) << boxes.Messages().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(Rows(std::string("SELECT ") + c.columns + " FROM Tracks"), std::vector<std::string>{c.row});
    }
    EXPECT_TRUE(KernelLockForTests::IsFree());
}

// The script runs after AboutToParseThisTrack and before FinishedParsingThisTrack, so the getters
// answer from a record that is not yet in the database.
TEST_F(TrackImport, GettersReadTheRecordBeingBuilt) {
    source->tracks = {[](iBaseTrack& t) {
        t.SetTrackID(7);
        t.SetTitle(QStringLiteral("Title"));
        t.SetComments(QStringLiteral("words [BPM]124[/BPM]"));
        t.SetHasVideo(QStringLiteral("true"));
        t.SetStartTime(250);
        EXPECT_EQ(t.GetTrackID(), 7);
        EXPECT_EQ(t.GetTitle(), QStringLiteral("Title"));
        // The tag is gone as soon as SetComments returns, and its BPM is already readable in
        // thousandths.
        EXPECT_EQ(t.GetComments(), QStringLiteral("words"));
        EXPECT_EQ(t.GetBPM(), 124000);
        EXPECT_TRUE(t.GetHasVideo());
        EXPECT_EQ(t.GetStartTime(), 250);
        EXPECT_TRUE(dynamic_cast<iBaseFileReadTrack&>(t).LoadedBPMFromTag);
        EXPECT_TRUE(KernelLockForTests::IsFree());
    }};
    EXPECT_FALSE(Import().importFailed);
}

TEST_F(TrackImport, ARepeatedTrackIDIsSkippedAndCounted) {
    const auto titled = [](int32_t id, const char* title) {
        return [id, title](iBaseTrack& t) {
            t.SetTrackID(id);
            t.SetTitle(QString::fromLatin1(title));
        };
    };
    source->tracks = {titled(1, "first"), titled(1, "repeat"), titled(2, "second")};
    const ImportOutcome outcome = Import();
    EXPECT_FALSE(outcome.importFailed);
    EXPECT_TRUE(boxes.Messages().isEmpty());
    // The first track with an ID keeps it: the repeat neither replaces the row nor fails the
    // import.
    EXPECT_EQ(Rows("SELECT UniqueID, Title FROM Tracks ORDER BY UniqueID"),
              (std::vector<std::string>{"1|first", "2|second"}));
    ASSERT_EQ(console.size(), 1);
    EXPECT_TRUE(console[0].contains(QStringLiteral("1 records skipped"))) << console[0].toStdString();
    EXPECT_EQ(environment->tasks, 3) << "the decks are served after every track, a skipped one too";
}

} // namespace
