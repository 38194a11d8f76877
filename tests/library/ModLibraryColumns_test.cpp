/*
 * Pins down the library's column table and the helpers that look columns up, turn cell values into
 * text and adjust a tempo. The tests that read columns call SetUpLibraryColumns first, since the
 * table is global and has to be built before use. A column's index, its permanent ID and its
 * default position are three separate numberings, and the tests check the mappings between them.
 */
#include "library/ModLibraryColumns.h"

#include "prefs/ModPrefs.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace ModLibraryColumns;

// Takes an index from 1 to 17. Element 0 is null and must not be asked for, as the pointer is
// dereferenced unchecked; an index past the end makes at() throw.
const LibraryColumn& Column(int index) {
    return *LibraryColumns().at(static_cast<size_t>(index));
}

TEST(ModLibraryColumns, BuildsSeventeenColumnsAfterAnEmptyElementAlsoWhenBuiltTwice) {
    // The second pass shows that building replaces the table: appending to it would leave more
    // than 18 elements.
    for (int build = 0; build < 2; ++build) {
        SetUpLibraryColumns();
        ASSERT_EQ(LibraryColumns().size(), 18u);
        EXPECT_EQ(LastColumnIndex(), 17);
        EXPECT_EQ(LibraryColumns()[0], nullptr);
        for (int index = 1; index <= 17; ++index)
            EXPECT_NE(LibraryColumns()[static_cast<size_t>(index)], nullptr);
    }
}

TEST(ModLibraryColumns, ColumnsCarryTheirIdentityTextsAndFlags) {
    SetUpLibraryColumns();
    struct Expected {
        int permanentID;
        const char* header;
        const char* menu;
        bool showByDefault, canBeHidden, isSortable, hasImage;
        int defaultWidth, minimumWidth, maximumWidth;
        const char* primaryField;
        int primaryType;
    };
    // Rows stand in column order, so row 0 describes column 1. The first number is the permanent
    // ID, which does not follow that order: column 1 has ID 16, and Name, in column 3, has ID 0.
    const Expected expected[17] = {
        {16, "#", "Playlist Index", true, true, true, false, 1, 1, 1, "PlaylistIndex", 8},
        {13, "!", "Protection Type", true, true, false, true, 20, 20, 20, "Kind", 20},
        {0, "Name", "", true, false, true, false, 135, 100, 1024, "Title", 20},
        {1, "Album", "Album", true, true, true, false, 135, 40, 1024, "Album", 20},
        {2, "Artist", "Artist", true, true, true, false, 135, 40, 1024, "Artist", 20},
        {3, "AutoGain", "AutoGain", false, true, true, false, 60, 40, 1024, "AutoGain", 8},
        {4, "BPM", "Beats Per Minute", true, true, true, false, 50, 45, 1024, "BPM", 8},
        {15, "Comment", "Comment", false, true, true, false, 140, 40, 1024, "Comments", 24},
        {5, "Composer", "Composer", false, true, true, false, 140, 40, 1024, "Composer", 20},
        {6, "Genre", "Genre", true, true, true, false, 140, 40, 1024, "Genre", 20},
        {7, "Grouping", "Grouping", false, true, true, false, 140, 40, 1024, "Grouping", 20},
        {14, "Kind", "Kind", false, true, true, false, 140, 40, 1024, "Kind", 20},
        {8, "My Rating", "My Rating", false, true, true, true, 78, 78, 78, "MyRating", 3},
        {9, "StartPoint", "StartPoint", false, true, true, false, 60, 40, 1024, "StartPoint", 8},
        {10, "Time", "Time", true, true, true, false, 50, 40, 1024, "Duration", 8},
        {11, "Track #", "Track Number", false, true, true, false, 60, 40, 1024, "TrackNumber", 5},
        {12, "Year", "Year", false, true, true, false, 60, 40, 1024, "Year", 5},
    };
    for (int index = 1; index <= 17; ++index) {
        const Expected& e = expected[index - 1];
        const LibraryColumn& c = Column(index);
        SCOPED_TRACE(index);
        EXPECT_EQ(c.PermanentID, e.permanentID);
        EXPECT_EQ(c.ColumnHeaderText, QString::fromUtf8(e.header));
        EXPECT_EQ(c.MenuText, QString::fromUtf8(e.menu));
        EXPECT_EQ(c.ShowByDefault, e.showByDefault);
        EXPECT_EQ(c.CanBeHidden, e.canBeHidden);
        EXPECT_EQ(c.IsSortable, e.isSortable);
        EXPECT_EQ(c.HasImage, e.hasImage);
        EXPECT_EQ(c.DefaultWidth, e.defaultWidth);
        EXPECT_EQ(c.MinimumWidth, e.minimumWidth);
        EXPECT_EQ(c.MaximumWidth, e.maximumWidth);
        EXPECT_EQ(c.PrimaryValentinaFieldName, QString::fromUtf8(e.primaryField));
        EXPECT_EQ(c.PrimaryValentinaFieldType, e.primaryType);
        EXPECT_TRUE(c.IsDraggable);
        EXPECT_TRUE(c.ColumnsCanBeDroppedOnMe);
        // A sortable column sorts both ways; the one unsortable column has no backwards list.
        EXPECT_EQ(c.SQLSortBackwardsFieldNames.isEmpty(), !c.IsSortable);
    }
    // Rating, Album and Artist sorting relies on more than the primary field, so the whole sort
    // list of My Rating is compared, order included.
    EXPECT_EQ(Column(13).SQLSortFieldNames,
              QStringLiteral("MyRating desc, ArtistIsNotBlank desc, ArtistNoThe, "
                             "AlbumIsNotBlank desc, Album"));
    EXPECT_EQ(Column(2).SecondaryValentinaFieldName, QStringLiteral("HasVideo"));
    EXPECT_EQ(Column(16).SecondaryValentinaFieldName, QStringLiteral("TrackCount"));
    EXPECT_TRUE(Column(1).UseForPlaylistsOnly);
}

TEST(ModLibraryColumns, OnlyCommentComposerAndGroupingReceiveFoundValues) {
    SetUpLibraryColumns();
    QStringList names;
    for (int index = 1; index <= LastColumnIndex(); ++index) {
        if (Column(index).CanBeUsedForSavingFoundValues)
            names << Column(index).iTunesAppleScriptName;
    }
    // The names come in column order, from columns 8, 9 and 11.
    EXPECT_EQ(names, (QStringList{QStringLiteral("comment"), QStringLiteral("composer"),
                                  QStringLiteral("grouping")}));
    EXPECT_TRUE(Column(10).iTunesAppleScriptName.isEmpty());
}

TEST(ModLibraryColumns, LooksColumnsUpByPermanentIDAndDefaultPosition) {
    SetUpLibraryColumns();
    // The permanent IDs in use run from 0 to 16, so 17 and -1 match no column and must give -1
    // rather than some valid index.
    const std::pair<int, int> byPermanentID[] = {{16, 1}, {0, 3}, {10, 15}, {12, 17}, {17, -1}, {-1, -1}};
    for (auto [permanentID, index] : byPermanentID)
        EXPECT_EQ(GetLibraryColumnIndexFromPermanentID(permanentID), index) << permanentID;
    // Indexes of the eight columns shown by default, from left to right: #, !, Name, Time, Artist,
    // Album, Genre and BPM.
    const int defaultOrder[] = {1, 2, 3, 15, 5, 4, 10, 7};
    for (int position = 1; position <= 8; ++position) {
        const int index = DefaultColumnOrderID(position);
        EXPECT_EQ(index, defaultOrder[position - 1]) << position;
        EXPECT_TRUE(Column(index).ShowByDefault);
    }
    // Positions count from 1, and those outside 1 to 8 have no default column.
    for (int position : {0, 9, 17, -3})
        EXPECT_EQ(DefaultColumnOrderID(position), -1) << position;
}

TEST(ModLibraryColumns, FormatsCellValues) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // Only finite values above zero give text, rounded to two decimals and without a zero before
    // the point: 95.456 becomes 95.46 and 0.5 becomes .50.
    const std::pair<double, const char*> doubles[] = {
        {0, ""},      {-5, ""},  {120, "120.00"}, {95.456, "95.46"}, {127.999, "128.00"},
        {0.5, ".50"}, {nan, ""}, {infinity, ""}};
    for (auto [value, text] : doubles)
        EXPECT_EQ(DoubleOrBlank(value), QString::fromLatin1(text)) << value;

    const std::pair<int, const char*> numbers[] = {{0, ""}, {-3, ""}, {7, "7"}, {2007, "2007"}};
    for (auto [value, text] : numbers)
        EXPECT_EQ(NumberOrBlank(value), QString::fromLatin1(text)) << value;

    // The scale is centred on 128 and falls as the value rises; 0 is a real gain of +5.0, and only
    // the negative value is blank. Above 128 the expected texts fit steps of 5/127: 300 lies 172
    // steps past the centre, and 172 * 5 / 127 is 6.77, shown as -6.8, where steps of 5/128 would
    // show -6.7.
    const std::pair<int, const char*> gains[] = {{-1, ""},      {128, "0"},    {127, "+0.0"},
                                                 {0, "+5.0"},   {64, "+2.5"},  {100, "+1.1"},
                                                 {200, "-2.8"}, {255, "-5.0"}, {300, "-6.8"}};
    for (auto [value, text] : gains)
        EXPECT_EQ(PlusFiveOrBlankFrom128(value), QString::fromLatin1(text)) << value;
}

TEST(ModLibraryColumns, RealisticBPMTakesOneStepIntoThePreferredRange) {
    ModPrefs::PrefsBPMKeepWithinRange = true;
    ModPrefs::PrefsBPMRealisticMinimum = 80;
    ModPrefs::PrefsBPMRealisticMaximum = 180;
    // A tempo below the minimum is doubled once and one above the maximum is halved once, even if
    // the result is still outside the range: 35 stops at 70 and 400 at 200. Both limits belong to
    // the range, so 80 and 180 stay as they are.
    const std::pair<float, float> inRange[] = {{70, 140},  {35, 70},   {80, 80}, {180, 180},
                                               {200, 100}, {400, 200}, {0, 0},   {127.5f, 127.5f}};
    for (auto [tempo, expected] : inRange)
        EXPECT_EQ(RealisticBPM(tempo), expected) << tempo;
    // NaN compares unequal even to itself, so it cannot be a row of the table above.
    EXPECT_TRUE(std::isnan(RealisticBPM(std::numeric_limits<float>::quiet_NaN())));
    ModPrefs::PrefsBPMKeepWithinRange = false;
    for (float tempo : {35.0f, 70.0f, 400.0f})
        EXPECT_EQ(RealisticBPM(tempo), tempo);
    // The preferences are shared by the whole process, so the flag must not stay off for tests
    // that run later.
    ModPrefs::PrefsBPMKeepWithinRange = true;
}

TEST(ModLibraryColumns, ProtectedKindTextsHaveTheirEnglishDefaults) {
    EXPECT_EQ(kLibraryKind_ProtectedMPEG4VideoFile(), QStringLiteral("Protected MPEG-4 video file"));
    EXPECT_EQ(kLibraryKind_ProtectedAACAudioFile(), QStringLiteral("Protected AAC audio file"));
}

} // namespace
