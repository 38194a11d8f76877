/*
 * Turns one static row per column into a shared table of records, and serves the index lookups and
 * the Library menu from it. SetUpLibraryColumns has to run before the lookups and SetUpLibraryMenu
 * can find a column. After a language change it has to run again, followed by SetUpLibraryMenu,
 * because both the records and the menu entries hold copies of the texts. The default order goes
 * from display position to permanent ID to table index. The cell formatters and RealisticBPM do
 * not touch the table.
 */
#include "library/ModLibraryColumns.h"

#include "core/Menu.h"
#include "prefs/ModPrefs.h"
#include "texts/ModLocalisation.h"

#include <array>
#include <cmath>

namespace ModLibraryColumns {

namespace {

using Text = QString (*)();

// One row per column, in index order 1 to 17. Texts are accessors, looked up when the
// table is built, so a language change takes effect at the next build.
struct ColumnRow {
    // Independent of the row's place in the table: the first row has 16 and the third has 0.
    int permanentID;
    const char* fixedHeader; // used where headerText is null
    Text headerText;
    Text menuText; // null: no menu item
    // The rows fill these six flags by position, so exchanging two of them still compiles; keep
    // the order in step with the rows.
    bool showByDefault, canBeHidden, isSortable, hasImage, useForPlaylistsOnly, canSaveFoundValues;
    const char* appleScriptName;
    int defaultWidth, minimumWidth, maximumWidth;
    int columnAlignment, headerAlignment, displayType;
    const char* primaryField;
    int primaryType;
    // Empty, with kFieldNone as its type, where the column reads a single field; the "!" column
    // and the track number column use a second one.
    const char* secondaryField;
    int secondaryType;
    const char* sortFields;
    // The same fields as sortFields with each direction turned round: "AlbumIsNotBlank desc,
    // Album" becomes "AlbumIsNotBlank, Album desc". A term changed in one list needs the opposite
    // change in the other. Empty for the "!" column, which is not sortable.
    const char* sortBackwardsFields;
};

using namespace ModLocalisation;

// clang-format off
// Per column: permanent ID, fixed header, header text, menu text;
// shown by default, can be hidden, sortable, image, playlists only, receives found values, AppleScript name;
// default, minimum and maximum width, column and header alignment, display type;
// primary and secondary field with their types; the ORDER BY lists of both directions.
const std::array<ColumnRow, 17> kColumns = {{
    {16, "#", nullptr, Text_iTunesFieldMenu_PlaylistIndex,
     true, true, true, false, true, false, "",
     1, 1, 1, kAlignNumber, kAlignCentre, 6,
     "PlaylistIndex", kFieldLong, "", kFieldNone,
     "PlaylistIndex",
     "PlaylistIndex desc"},
    {13, "!", nullptr, Text_iTunesFieldMenu_ProtectionType,
     true, true, false, true, false, false, "",
     20, 20, 20, kAlignCentre, kAlignCentre, 7,
     "Kind", kFieldVarChar, "HasVideo", kFieldBoolean,
     "HasVideo, Kind",
     ""},
    {0, nullptr, Text_iTunesFieldColHead_Name, nullptr,
     true, false, true, false, false, false, "",
     135, 100, 1024, kAlignText, kAlignText, 0,
     "Title", kFieldVarChar, "", kFieldNone,
     "Title, ArtistNoThe, Album, TrackNumber",
     "Title desc, ArtistNoThe desc, Album desc, TrackNumber desc"},
    {1, nullptr, Text_iTunesFieldColHead_Album, Text_iTunesFieldMenu_Album,
     true, true, true, false, false, false, "",
     135, 40, 1024, kAlignText, kAlignText, 0,
     "Album", kFieldVarChar, "", kFieldNone,
     "AlbumIsNotBlank desc, Album, TrackNumber, ArtistIsNotBlank desc, ArtistNoThe, Title",
     "AlbumIsNotBlank, Album desc, TrackNumber desc, ArtistIsNotBlank, ArtistNoThe desc, Title desc"},
    {2, nullptr, Text_iTunesFieldColHead_Artist, Text_iTunesFieldMenu_Artist,
     true, true, true, false, false, false, "",
     135, 40, 1024, kAlignText, kAlignText, 0,
     "Artist", kFieldVarChar, "", kFieldNone,
     "ArtistIsNotBlank desc, ArtistNoThe, AlbumIsNotBlank desc, Album, TrackNumber, Title",
     "ArtistIsNotBlank, ArtistNoThe desc, AlbumIsNotBlank, Album desc, TrackNumber desc, Title desc"},
    {3, nullptr, Text_iTunesFieldColHead_AutoGain, Text_iTunesFieldMenu_AutoGain,
     false, true, true, false, false, false, "",
     60, 40, 1024, kAlignNumber, kAlignText, 1,
     "AutoGain", kFieldLong, "", kFieldNone,
     "AutoGain, ArtistNoThe, Album, TrackNumber",
     "AutoGain desc, ArtistNoThe desc, Album desc, TrackNumber desc"},
    {4, nullptr, Text_iTunesFieldColHead_BPM, Text_iTunesFieldMenu_BPM,
     true, true, true, false, false, false, "",
     50, 45, 1024, kAlignNumber, kAlignText, 2,
     "BPM", kFieldLong, "", kFieldNone,
     "BPM, ArtistNoThe, Album, TrackNumber",
     "BPM desc, ArtistNoThe desc, Album desc, TrackNumber desc"},
    {15, nullptr, Text_iTunesFieldColHead_Comment, Text_iTunesFieldMenu_Comment,
     false, true, true, false, false, true, "comment",
     140, 40, 1024, kAlignText, kAlignText, 9,
     "Comments", kFieldText, "", kFieldNone,
     "CommentsIsNotBlank desc, Comments, Title, ArtistNoThe, Album, TrackNumber",
     "CommentsIsNotBlank, Comments desc, Title desc, ArtistNoThe desc, Album desc, TrackNumber desc"},
    {5, nullptr, Text_iTunesFieldColHead_Composer, Text_iTunesFieldMenu_Composer,
     false, true, true, false, false, true, "composer",
     140, 40, 1024, kAlignText, kAlignText, 0,
     "Composer", kFieldVarChar, "", kFieldNone,
     "ComposerIsNotBlank desc, Composer, AlbumIsNotBlank desc, Album, TrackNumber, ArtistIsNotBlank desc, ArtistNoThe, Title",
     "ComposerIsNotBlank, Composer desc, AlbumIsNotBlank, Album desc, TrackNumber desc, ArtistIsNotBlank, ArtistNoThe desc, Title desc"},
    {6, nullptr, Text_iTunesFieldColHead_Genre, Text_iTunesFieldMenu_Genre,
     true, true, true, false, false, false, "",
     140, 40, 1024, kAlignText, kAlignText, 0,
     "Genre", kFieldVarChar, "", kFieldNone,
     "GenreIsNotBlank desc, Genre, ArtistIsNotBlank desc, ArtistNoThe, AlbumIsNotBlank desc, Album, TrackNumber, Title",
     "GenreIsNotBlank, Genre desc, ArtistIsNotBlank, ArtistNoThe desc, AlbumIsNotBlank, Album desc, TrackNumber desc, Title desc"},
    {7, nullptr, Text_iTunesFieldColHead_Grouping, Text_iTunesFieldMenu_Grouping,
     false, true, true, false, false, true, "grouping",
     140, 40, 1024, kAlignText, kAlignText, 0,
     "Grouping", kFieldVarChar, "", kFieldNone,
     "GroupingIsNotBlank desc, Grouping, AlbumIsNotBlank desc, Album, TrackNumber, ArtistIsNotBlank desc, ArtistNoThe, Title",
     "GroupingIsNotBlank, Grouping desc, AlbumIsNotBlank, Album desc, TrackNumber desc, ArtistIsNotBlank, ArtistNoThe desc, Title desc"},
    {14, nullptr, Text_iTunesFieldColHead_Kind, Text_iTunesFieldMenu_Kind,
     false, true, true, false, false, false, "",
     140, 40, 1024, kAlignText, kAlignText, 0,
     "Kind", kFieldVarChar, "", kFieldNone,
     "Kind, ArtistIsNotBlank desc, ArtistNoThe, AlbumIsNotBlank desc, Album, TrackNumber, Title",
     "Kind desc, ArtistIsNotBlank, ArtistNoThe desc, AlbumIsNotBlank, Album desc, TrackNumber desc, Title desc"},
    {8, nullptr, Text_iTunesFieldColHead_MyRating, Text_iTunesFieldMenu_MyRating,
     false, true, true, true, false, false, "",
     78, 78, 78, kAlignCentre, kAlignText, 3,
     "MyRating", kFieldByte, "", kFieldNone,
     "MyRating desc, ArtistIsNotBlank desc, ArtistNoThe, AlbumIsNotBlank desc, Album",
     "MyRating, ArtistIsNotBlank, ArtistNoThe desc, AlbumIsNotBlank, Album desc"},
    {9, nullptr, Text_iTunesFieldColHead_StartPoint, Text_iTunesFieldMenu_StartPoint,
     false, true, true, false, false, false, "",
     60, 40, 1024, kAlignNumber, kAlignText, 8,
     "StartPoint", kFieldLong, "", kFieldNone,
     "StartPoint, ArtistNoThe, Album, TrackNumber",
     "StartPoint desc, ArtistNoThe desc, Album desc, TrackNumber desc"},
    {10, nullptr, Text_iTunesFieldColHead_Time, Text_iTunesFieldMenu_Time,
     true, true, true, false, false, false, "",
     50, 40, 1024, kAlignNumber, kAlignText, 4,
     "Duration", kFieldLong, "", kFieldNone,
     "Duration, ArtistNoThe, Album, TrackNumber",
     "Duration desc, ArtistNoThe desc, Album desc, TrackNumber desc"},
    {11, nullptr, Text_iTunesFieldColHead_TrackNumber, Text_iTunesFieldMenu_TrackNumber,
     false, true, true, false, false, false, "",
     60, 40, 1024, kAlignNumber, kAlignText, 5,
     "TrackNumber", kFieldUShort, "TrackCount", kFieldUShort,
     "TrackNumber, Album, Title",
     "TrackNumber desc, Album desc, Title desc"},
    {12, nullptr, Text_iTunesFieldColHead_Year, Text_iTunesFieldMenu_Year,
     false, true, true, false, false, false, "",
     60, 40, 1024, kAlignText, kAlignText, 6,
     "Year", kFieldUShort, "", kFieldNone,
     "Year, ArtistNoThe, Album, TrackNumber",
     "Year desc, ArtistNoThe desc, Album desc, TrackNumber desc"},
}};
// clang-format on

// The permanent IDs of the columns shown by default, by display position 1 to 8.
constexpr std::array<int, 8> kDefaultOrderPermanentIDs = {16, 13, 0, 10, 2, 1, 6, 4};

// Created at the first call with just the empty element 0, so LastColumnIndex gives 0 and loops
// starting at 1 do nothing until the table is built. It has no lock, so a rebuild must not overlap
// with a reader on another thread.
ColumnTable& Table() {
    static ColumnTable table(1);
    return table;
}

std::shared_ptr<const LibraryColumn> MakeColumn(const ColumnRow& row) {
    auto column = std::make_shared<LibraryColumn>();
    column->DefaultWidth = row.defaultWidth;
    column->MinimumWidth = row.minimumWidth;
    // Calling the accessor here fixes the text in the current language. Only the Title row has no
    // menu text, and as that column cannot be hidden, SetUpLibraryMenu skips it.
    column->MenuText = row.menuText ? row.menuText() : QString();
    // Each row sets either headerText or fixedHeader and leaves the other null; the fixed ones are
    // "#" and "!", which need no translation.
    column->ColumnHeaderText = row.headerText ? row.headerText() : QString::fromUtf8(row.fixedHeader);
    column->SQLSortFieldNames = QString::fromUtf8(row.sortFields);
    column->ColumnAlignment = row.columnAlignment;
    column->ShowByDefault = row.showByDefault;
    column->CanBeHidden = row.canBeHidden;
    column->PermanentID = row.permanentID;
    column->PrimaryValentinaFieldName = QString::fromUtf8(row.primaryField);
    column->FieldDisplayType = row.displayType;
    column->PrimaryValentinaFieldType = row.primaryType;
    column->HasImage = row.hasImage;
    column->MaximumWidth = row.maximumWidth;
    // The same for every column, as is ColumnsCanBeDroppedOnMe below, so the rows carry no flag
    // for either.
    column->IsDraggable = true;
    column->SQLSortBackwardsFieldNames = QString::fromUtf8(row.sortBackwardsFields);
    column->SecondaryValentinaFieldName = QString::fromUtf8(row.secondaryField);
    column->SecondaryValentinaFieldType = row.secondaryType;
    column->IsSortable = row.isSortable;
    column->ColumnsCanBeDroppedOnMe = true;
    column->CanBeUsedForSavingFoundValues = row.canSaveFoundValues;
    column->iTunesAppleScriptName = QString::fromUtf8(row.appleScriptName);
    column->UseForPlaylistsOnly = row.useForPlaylistsOnly;
    column->HeaderAlignment = row.headerAlignment;
    return column;
}

} // namespace

// The reference stays valid, but a rebuild replaces the elements behind it. Copy the shared
// pointer to keep one record across a rebuild.
const ColumnTable& LibraryColumns() {
    return Table();
}

int LastColumnIndex() {
    // Leaves out the empty element 0: 18 elements give 17.
    return static_cast<int>(Table().size()) - 1;
}

const LibraryColumn& Column(int index) {
    // A negative index turns into a huge size_t and throws like one past the end. Index 0 passes
    // at() but holds an empty pointer, so callers must start at 1.
    return *LibraryColumns().at(size_t(index));
}

void SetUpLibraryColumns() {
    ColumnTable& table = Table();
    // Drops the old records and puts the empty element 0 back, so that the first row lands at
    // index 1. References obtained from Column() end here unless someone still shares the record.
    table.assign(1, nullptr);
    for (const ColumnRow& row : kColumns)
        table.push_back(MakeColumn(row));
}

// Searches the table in index order, so the answer depends on the built table: 16 gives 1, 0 gives
// 3 and 4 gives 7. Before the table is built every ID gives -1.
int GetLibraryColumnIndexFromPermanentID(int permanentID) {
    const ColumnTable& table = Table();
    for (int index = 1; index <= LastColumnIndex(); ++index) {
        if (table[static_cast<size_t>(index)]->PermanentID == permanentID)
            return index;
    }
    return -1;
}

// The list behind this holds the same eight permanent IDs whose rows are marked as shown by
// default; a change to one side needs the matching change on the other.
int DefaultColumnOrderID(int position) {
    if (position < 1 || position > static_cast<int>(kDefaultOrderPermanentIDs.size()))
        return -1;
    // Positions count from 1 and the array from 0: position 4 reads element 3, permanent ID 10,
    // which is the Time column at index 15.
    return GetLibraryColumnIndexFromPermanentID(kDefaultOrderPermanentIDs[static_cast<size_t>(position - 1)]);
}

QString DoubleOrBlank(double value) {
    // Also blanks infinities and values beyond any tempo, which have no cents to show.
    if (!(value > 0) || !std::isfinite(value) || value >= 1e15)
        return QString();
    // Rounds the whole value before splitting it, so a carry reaches the digits in front of the
    // point: 95.999 becomes 9600 cents and shows "96.00". The limit of 1e15 above keeps the
    // product well within a long long.
    const long long cents = std::llround(value * 100);
    const long long whole = cents / 100;
    const QString wholeDigits = whole > 0 ? QString::number(whole) : QString();
    // Pads the cents to two digits, so 120.05 shows ".05" after the whole part and not ".5".
    return wholeDigits + QStringLiteral(".%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
}

// Zero counts as missing, as do negative numbers.
QString NumberOrBlank(int value) {
    return value > 0 ? QString::number(value) : QString();
}

// The stored scale runs backwards: values below 128 show a plus and values above it a minus.
// Negative input gives a blank.
QString PlusFiveOrBlankFrom128(int value) {
    if (value < 0)
        return QString();
    // Without this case the middle value would come out as "+0.0".
    if (value == 128)
        return QStringLiteral("0");
    // Dividing by 127 puts 255 exactly at -5.0. At the other end 0 gives 5.04, which one decimal
    // shows as "+5.0"; 64 gives 2.52, shown as "+2.5".
    const double shown = static_cast<double>(128 - value) / 127.0 * 5.0;
    const QChar sign = shown < 0 ? QLatin1Char('-') : QLatin1Char('+');
    // QString::number writes no plus sign, so the sign is added by hand and the number is
    // formatted from its absolute value to avoid a second minus.
    return sign + QString::number(std::fabs(shown), 'f', 1);
}

float RealisticBPM(float tempo) {
    if (!ModPrefs::PrefsBPMKeepWithinRange)
        return tempo;
    // One step only: a tempo far outside the range may stay outside it.
    const double wide = tempo;
    // With a range of 80 to 160, 70 becomes 140, while 30 becomes 60 and stays below the range.
    // The doubled value is returned without a look at the maximum, so a range narrower than one
    // doubling can be overshot: with 100 to 150, 90 becomes 180.
    if (wide < ModPrefs::PrefsBPMRealisticMinimum)
        return static_cast<float>(wide * 2);
    // The mirror case: with 80 to 160, 170 becomes 85. A NaN fails both comparisons and is
    // returned unchanged.
    if (wide > ModPrefs::PrefsBPMRealisticMaximum)
        return static_cast<float>(wide / 2);
    return tempo;
}

QString kLibraryKind_ProtectedMPEG4VideoFile() {
    return ModLocalisation::Lookup("ModLibraryColumns.kLibraryKind_ProtectedMPEG4VideoFile",
                                   QStringLiteral("Protected MPEG-4 video file"));
}

QString kLibraryKind_ProtectedAACAudioFile() {
    return ModLocalisation::Lookup("ModLibraryColumns.kLibraryKind_ProtectedAACAudioFile",
                                   QStringLiteral("Protected AAC audio file"));
}

// Closes the entries of an earlier run before installing new ones, so it can be repeated after
// each table rebuild without doubling the menu. It reads the table as it stands; with an unbuilt
// table it only removes entries.
void SetUpLibraryMenu() {
    Menu* menu = Menu::Instance();
    const QString arrayName = QStringLiteral("SongLibraryMenuItem");
    // Closing shifts nothing: every member keeps its index, so walk up until one is missing.
    for (int index = 1; MenuItem* old = menu->Item(arrayName, index); ++index)
        old->Close();
    const ColumnTable& table = Table();
    for (int index = 1; index <= LastColumnIndex(); ++index) {
        const LibraryColumn& column = *table[static_cast<size_t>(index)];
        // Only the Title column is skipped, which leaves 16 entries for 17 columns.
        if (!column.CanBeHidden)
            continue;
        MenuItem* entry = menu->InstallArrayMember(arrayName);
        // The menu array's template is a separator, so each new member is explicitly made an
        // ordinary item.
        entry->setSeparator(false);
        entry->setText(column.MenuText);
        // Because Title is skipped, an entry's place and its column index part ways from Album on:
        // Album is the third entry but column 4. The tag keeps the real index.
        entry->SetTag(index);
        // A column with no stored preference is left unchecked, whatever its ShowByDefault says.
        entry->SetChecked(ModPrefs::PrefsLibraryColumnShow.value(index, false));
        entry->setShortcut(QKeySequence());
    }
}

} // namespace ModLibraryColumns
