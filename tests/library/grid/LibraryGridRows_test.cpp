// The grid's rows: every display type as the fixture's tracks show it, each row tagged with
// its track, the redraw of one track's row after its values changed, and a look at the grid.
#include "GridFixture.h"
#include "support/BuildTree.h"
#include "support/qt/Contrast.h"

#include "library/grid/LibraryGridPictures.h"

#include <QDir>
#include <QLocale>
#include <QMap>

#include <algorithm>

namespace {

using namespace gridtest;

// Runs the master playlist's query over the fixture's song database and reads the grid back by
// track, not by row number. A lookup goes from the track's ID to the row tagged with it, and from
// a permanent column ID to the column's present place, so the expectations do not depend on the
// sort order or the column layout. The column switches are global preferences, so tests that look
// at columns hidden by default turn them all on and rebuild the columns before they select the
// playlist. Later tests change stored values, then check which rows are redrawn and what they
// show.
class LibraryGridRows : public GridTest {
protected:
    // The row showing that track.
    int rowOf(int uniqueID) const {
        // Grid rows count from 1, which leaves 0 free to mean that no row carries the track.
        // EveryDisplayType relies on that when it expects a row other than 0 for each of the 11
        // tracks.
        for (int row = 1; row <= grid->Rows(); ++row) {
            if (grid->RowItemData(row) == uniqueID)
                return row;
        }
        return 0;
    }
    QString text(int uniqueID, int permanentID) const {
        return grid->CellText(rowOf(uniqueID), column(permanentID));
    }
    const QPixmap* picture(int uniqueID, int permanentID) const {
        return grid->CellPicture(rowOf(uniqueID), column(permanentID));
    }
    void showEveryColumn() {
        // Column flags count from 1 up to and including LastColumnIndex, and they are set before
        // AddColumns so that the rebuilt columns follow them.
        for (int c = 1; c <= ModLibraryColumns::LastColumnIndex(); ++c)
            ModPrefs::PrefsLibraryColumnShow[c] = true;
        grid->AddColumns(0, 0);
    }
};

TEST_F(LibraryGridRows, EveryDisplayType) {
    showEveryColumn();
    select(kMasterPlaylist);
    ASSERT_EQ(grid->Rows(), 11);
    // The texts follow the machine's locale: with a decimal comma the tempo below is expected as
    // "118,50".
    const QString dot = QLocale().decimalPoint();
    // Each entry is a track, a permanent column ID and the exact cell text. An empty text is a
    // real expectation: a cell with no value stays blank instead of showing a zero. The durations
    // in column 10 grow from two parts to four, from "0:59" through "1:00:00" to "1:00:00:00".
    const struct {
        int uniqueID;
        int permanentID;
        QString text;
    } texts[] = {
        {1, 0, "Don't Stop"},
        {2, 2, "Björk"},
        {4, 1, ""},
        {1, 10, "3:13"},
        {3, 10, "0:59"},
        {4, 10, "1:00:00"},
        {5, 10, "1:00:00:00"},
        {6, 10, "1:01:01:01"},
        {11, 10, "0:00"},
        {1, 9, "0:01" + dot + "50"},
        {2, 9, "0:00" + dot + "05"},
        {3, 9, "1:23" + dot + "25"},
        {4, 9, "1:00" + dot + "00"},
        {1, 4, "118" + dot + "50"},
        {2, 4, ""},
        {1, 3, "0"},
        {4, 3, "-5" + dot + "0"},
        {5, 3, ""},
        {1, 11, "4 of 11"},
        {2, 11, "3"},
        {3, 11, "0 of 12"},
        {4, 11, ""},
        {1, 12, "1977"},
        {3, 12, ""},
        {7, 15, "a\u2326b"},
        {8, 14, "Protected MPEG-4 video file"},
        {11, 0, ""},
    };
    for (const auto& c : texts)
        EXPECT_EQ(text(c.uniqueID, c.permanentID), c.text) << c.uniqueID << " " << c.permanentID;

    // Pictures are compared by pointer, so a cell must hand out the very pixmap that Rating
    // returns for that number of stars, not merely an equal image.
    const std::pair<int, int> ratings[] = {{1, 0}, {2, 0}, {3, 1}, {4, 4}, {5, 5}, {6, 5}, {7, 5}};
    for (const auto& [uniqueID, stars] : ratings)
        EXPECT_EQ(picture(uniqueID, 8), LibraryGridPictures::Rating(stars)) << uniqueID;
    using LibraryGridCells::KindPicture;
    const std::pair<int, KindPicture> kinds[] = {
        {1, KindPicture::None}, {8, KindPicture::Unusable}, {9, KindPicture::Video}, {10, KindPicture::Lock}};
    for (const auto& [uniqueID, kind] : kinds)
        EXPECT_EQ(picture(uniqueID, 13), LibraryGridPictures::Kind(kind)) << uniqueID;
    for (int uniqueID = 1; uniqueID <= 11; ++uniqueID)
        EXPECT_NE(rowOf(uniqueID), 0) << "each row carries its track";
}

// An iTunes library lists streams and tracks kept in the cloud beside its files: the "!" column
// marks them unplayable, whatever their kind, and they stay in the rows and their count.
TEST_F(LibraryGridRows, TracksThatAreNoFileShowTheUnusablePicture) {
    // The location decides before the kind does: track 22 has video and still gets the unusable
    // picture. Track 24 shows that the scheme is matched without regard to case, and track 21 that
    // an empty location counts as no file.
    const struct {
        int uniqueID;
        const char* location;
        const char* kind;
        bool hasVideo;
    } tracks[] = {
        {20, "http://radio.example/stream", "Internet audio stream", false},
        {21, "", "Apple Music AAC audio file", false},
        {22, "https://video.example/clip", "MPEG-4 video file", true},
        {23, "file://localhost/C:/Users/dj/Music/iTunes/iTunes%20Media/a.m4a", "AAC audio file", false},
        {24, "FILE:///music/b.mp3", "MPEG audio file", false},
    };
    // Positions continue after the fixture's own entries: with 11 tracks there, track 20 goes to
    // position 12 and track 24 to 16.
    int index = int(FixtureTracks().size());
    for (const auto& t : tracks) {
        Track track;
        track.uniqueID = t.uniqueID;
        track.title = QStringLiteral("Extra %1").arg(t.uniqueID);
        track.kind = QString::fromLatin1(t.kind);
        track.hasVideo = t.hasVideo;
        track.location = QString::fromLatin1(t.location);
        insertTrack(track);
        addToPlaylist(kMasterPlaylist, t.uniqueID, ++index);
    }
    select(kMasterPlaylist);
    EXPECT_EQ(grid->Rows(), int(FixtureTracks().size() + std::size(tracks)));
    using LibraryGridCells::KindPicture;
    // Track 9 comes from the fixture and is the counterpart of track 22: a video that keeps its
    // video picture.
    const std::pair<int, KindPicture> expected[] = {{20, KindPicture::Unusable}, {21, KindPicture::Unusable},
                                                    {22, KindPicture::Unusable}, {23, KindPicture::None},
                                                    {24, KindPicture::None},     {9, KindPicture::Video}};
    for (const auto& [uniqueID, kind] : expected)
        EXPECT_EQ(picture(uniqueID, 13), LibraryGridPictures::Kind(kind)) << uniqueID;

    // A device's locations are its own (a phone keeps paths): none of them is marked.
    library = std::make_shared<iBaseLibrary>(LibrarySourceKind::iPhone, QStringLiteral("Phone"));
    // The same database serves the new library, so only the kind of source differs when tracks 20
    // and 21 lose their mark.
    library->SetSongDatabase(opened.database);
    select(kMasterPlaylist);
    for (const int uniqueID : {20, 21})
        EXPECT_EQ(picture(uniqueID, 13), LibraryGridPictures::Kind(KindPicture::None)) << uniqueID;
}

TEST_F(LibraryGridRows, AChangedValueRedrawsTheTracksRowOnlyWhenAColumnShowsIt) {
    select(kMasterPlaylist);
    QList<int> redrawn; // the first row of each redraw
    // Context object of the connection. It is declared after the list, so it is destroyed first
    // and cuts the connection before the list that the lambda writes to is gone.
    const QObject listening;
    QObject::connect(grid->model(), &QAbstractItemModel::dataChanged, &listening,
                     [&redrawn](const QModelIndex& first) { redrawn.append(first.row()); });
    const int row = rowOf(1);
    // Auto gain and start point are not shown by default: nothing at all happens.
    grid->SetLockDrawing(true);
    // The first and third flags name values whose columns are hidden; the middle one, used alone
    // further down, names a value that is shown.
    grid->UpdateCalculatedValues(1, true, false, true);
    // The lock is a plain flag, so an update that locked and unlocked drawing for itself would
    // have left it off.
    EXPECT_TRUE(grid->LockDrawing()) << "drawing untouched";
    grid->SetLockDrawing(false);
    EXPECT_EQ(redrawn.size(), 0);

    grid->UpdateCalculatedValues(1, false, true, false);
    ASSERT_EQ(redrawn.size(), 1);
    // The model counts rows from 0, the grid's own calls from 1.
    EXPECT_EQ(redrawn[0], row - 1);

    // Scrolled out of view: left alone.
    grid->resize(1000, grid->GetMeasure(0) + 2 * grid->DefaultRowHeight());
    grid->ShowVerticalScrollbarIfNeeded();
    // The grid is now as high as its header and two rows, so with the scroll value at 1 only rows
    // 1 and 2 are in view. The next check makes sure that track 10 lies below them.
    grid->SetVScrollValue(1);
    ASSERT_GT(rowOf(10), 2);
    grid->UpdateCalculatedValues(10, false, true, false);
    EXPECT_EQ(redrawn.size(), 1);
}

TEST_F(LibraryGridRows, ARedrawnRowShowsTheValuesStoredSinceTheQuery) {
    showEveryColumn();
    select(kMasterPlaylist);
    ASSERT_EQ(text(2, 4), QString());
    // Written straight to the database, so the cells keep the query's values until the update
    // call. 125000 is expected as 125.00 and 2500 as 0:02.50.
    execute("UPDATE Tracks SET BPM = 125000, AutoGain = 128, StartPoint = 2500 WHERE UniqueID = 2", {});
    grid->UpdateCalculatedValues(2, true, true, true);
    const QString dot = QLocale().decimalPoint();
    EXPECT_EQ(text(2, 4), "125" + dot + "00");
    EXPECT_EQ(text(2, 3), QStringLiteral("0"));
    EXPECT_EQ(text(2, 9), "0:02" + dot + "50");
    select(kMasterPlaylist);
    EXPECT_EQ(text(2, 4), "125" + dot + "00") << "the next query reads it itself";
}

TEST_F(LibraryGridRows, LooksLikeTheLibrary) {
    showEveryColumn();
    select(kMasterPlaylist);
    // This call counts from 0, so it selects the third row and leaves the first one unselected for
    // the ink test.
    grid->selectRow(2);
    QApplication::processEvents();
    const QImage shot = grid->grab().toImage();
    const QString folder = QString::fromStdString(testsupport::BuildPath("test-output"));
    QDir().mkpath(folder);
    EXPECT_TRUE(shot.save(folder + QStringLiteral("/library-grid.png")));
    // Cell text in the library colour on black somewhere in the first row.
    const int top = grid->GetMeasure(0);
    bool ink = false;
    // Black has a grey value of 0, so one pixel above 100 is enough, and both loops stop there.
    for (int x = 0; x < shot.width() && !ink; ++x) {
        for (int y = top; y < top + grid->DefaultRowHeight() && !ink; ++y)
            ink = qGray(shot.pixel(x, y)) > 100;
    }
    EXPECT_TRUE(ink);
    // Eleven rows end at 11 row heights below the header; 12 heights is one empty row further
    // down.
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, top + 12 * grid->DefaultRowHeight()), QColor(Qt::black))
        << "below the rows";

    // The selected (third) row: its text reads against the highlight at 4.5:1 or better. The
    // highlight is the colour of most of the row's pixels, the text's the one farthest from it.
    const int selectedTop = top + 2 * grid->DefaultRowHeight();
    QMap<QRgb, int> counts;
    for (int y = selectedTop; y < selectedTop + grid->DefaultRowHeight(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            ++counts[shot.pixel(x, y)];
    const QColor highlight =
        QColor::fromRgb(std::max_element(counts.keyValueBegin(), counts.keyValueEnd(), [](auto a, auto b) {
                            return a.second < b.second;
                        })->first);
    EXPECT_EQ(highlight, QColor(37, 112, 219));
    double contrast = 1;
    // Smoothed letter edges lie between text and highlight and give lower ratios, so the maximum
    // picks out the text's full colour. The highlight against itself gives 1, the starting value.
    for (auto it = counts.keyBegin(); it != counts.keyEnd(); ++it)
        contrast = std::max(contrast, testsupport::ContrastRatio(QColor::fromRgb(*it), highlight));
    EXPECT_GE(contrast, 4.5);
}

} // namespace
