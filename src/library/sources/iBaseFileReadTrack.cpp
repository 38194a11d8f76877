/*
 * Collects one track's values in the table's record buffer, then adds that buffer to the database
 * as one record. A reader calls AboutToParseThisTrack, then the setters in whatever order its
 * source supplies the values, then FinishedParsingThisTrack, which builds the search text, saves
 * and reports progress to the library. Most setters write straight to a column. Composer, grouping
 * and comments first pass through the BPM tag handling, which can also fix the tempo. Texts needed
 * for searching are kept in members as well, and the getters read the buffer back.
 */
#include "library/sources/iBaseFileReadTrack.h"

#include "library/database/LibraryTables.h"
#include "library/database/RecordBuffer.h"
#include "library/sources/PreciseBPMTags.h"
#include "library/sources/UniqueIndexRefusal.h"
#include "library/sources/iBaseLibrary.h"
#include "prefs/ModPrefs.h"

namespace {

using Column = VTracksTable::Column;

const QString kTagName = QStringLiteral("BPM");

// What the "Has Video" value of a source says when the video is there.
bool IsTrueText(const QString& text) {
    // Surrounding blanks and case don't matter, so " TRUE " counts; "1" or "yes" does not.
    return text.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

} // namespace

// Both references are kept, so the library and the table must outlive this object. The buffer
// belongs to the table, not to the track.
iBaseFileReadTrack::iBaseFileReadTrack(iBaseLibrary& library, VTracksTable& table)
    : library_(library), record_(table.Record()) {}

// Must run before any setter, because it wipes the buffer. It leaves the cached texts and
// LoadedBPMFromTag alone; those start out empty and false with a new object, so each track needs
// its own.
void iBaseFileReadTrack::AboutToParseThisTrack() {
    record_.Clear();
    // The two -1 marks have to follow Clear, which would wipe them. They remain when the source
    // gives no volume adjustment or no positive start time.
    record_.SetNumber(Column::AutoGainColumn, -1);
    record_.SetNumber(Column::StartPointColumn, -1);
}

void iBaseFileReadTrack::FinishedParsingThisTrack() {
    // Has to come before the save, since it fills a column of the same record.
    SetSearchField();
    if (!SaveToDB())
        library_.CountRefusedRecord();
    // Runs for a refused record too, so progress keeps following the reader through skipped
    // tracks.
    library_.RecordWritten();
}

void iBaseFileReadTrack::SetTrackID(int32_t id) {
    record_.SetNumber(Column::UniqueIDColumn, id);
}

void iBaseFileReadTrack::SetTitle(const QString& text) {
    record_.SetText(Column::TitleColumn, text);
    cachedTitle_ = text;
}

void iBaseFileReadTrack::SetArtist(const QString& text) {
    record_.SetText(Column::ArtistColumn, text);
    // Only this column gets the shortened name; the search text uses the artist as the source
    // wrote it.
    record_.SetText(Column::ArtistNoTheColumn, ArtistNoThe(text));
    record_.SetNumber(Column::ArtistIsNotBlankColumn, 1);
    cachedArtist_ = text;
}

void iBaseFileReadTrack::SetAlbum(const QString& text) {
    record_.SetText(Column::AlbumColumn, text);
    record_.SetNumber(Column::AlbumIsNotBlankColumn, 1);
    cachedAlbum_ = text;
}

void iBaseFileReadTrack::SetGenre(const QString& text) {
    record_.SetText(Column::GenreColumn, text);
    record_.SetNumber(Column::GenreIsNotBlankColumn, 1);
    cachedGenre_ = text;
}

void iBaseFileReadTrack::SetComposer(const QString& text) {
    cachedComposer_ =
        WriteTaggedText(text, "composer", Column::ComposerColumn, Column::ComposerIsNotBlankColumn);
}

void iBaseFileReadTrack::SetGrouping(const QString& text) {
    WriteTaggedText(text, "grouping", Column::GroupingColumn, Column::GroupingIsNotBlankColumn);
}

void iBaseFileReadTrack::SetComments(const QString& text) {
    cachedComments_ =
        WriteTaggedText(text, "comment", Column::CommentsColumn, Column::CommentsIsNotBlankColumn);
}

// Shared path of composer, grouping and comments. The BPM tag is removed even when the preferences
// don't read the tempo from this field, so it reaches neither the column nor the search text.
QString iBaseFileReadTrack::WriteTaggedText(const QString& text, const char* fieldName, size_t column,
                                            size_t notBlank) {
    // The tag must be read before the removal below, which works on a copy.
    if (ReadsPreciseBPMFrom(fieldName))
        SetValuesFromTags(text);
    QString left = text;
    if (!left.isEmpty() && left.contains(QLatin1Char('[')))
        PreciseBPMTags::RemoveTagValueFromString(left, kTagName);
    left = left.trimmed();
    // A text that held nothing but the tag ends up empty here, and both the column and its flag
    // stay as the buffer's reset left them.
    if (!left.isEmpty()) {
        record_.SetText(column, left);
        record_.SetNumber(notBlank, 1);
    }
    return left;
}

// The iTunes preference applies to the library file alone, the iPod preference to iPods and
// iPhones alike. Tracks dragged from iTunes match neither, so their tags are stripped without
// giving a tempo. The field name is compared without regard to case.
bool iBaseFileReadTrack::ReadsPreciseBPMFrom(const char* fieldName) const {
    const QLatin1String field(fieldName);
    if (library_.Kind() == LibrarySourceKind::iTunesLibraryFile &&
        ModPrefs::PrefsSongLibraryiTunesSavePreciseBPM &&
        ModPrefs::PrefsSongLibraryiTunesSavePreciseBPMField.compare(field, Qt::CaseInsensitive) == 0)
        return true;
    return library_.IsDeviceLibrary() && ModPrefs::PrefsSongLibraryiPodsSavePreciseBPM &&
           ModPrefs::PrefsSongLibraryiPodsSavePreciseBPMField.compare(field, Qt::CaseInsensitive) == 0;
}

void iBaseFileReadTrack::SetValuesFromTags(const QString& text) {
    if (text.isEmpty() || !text.contains(QLatin1Char('[')))
        return;
    const QString value = PreciseBPMTags::GetTagValueFromString(text, kTagName);
    if (value.isEmpty())
        return;
    const float tempo = PreciseBPMTags::TempoOfTagValue(value);
    // A tempo no column can hold is no tempo: the source's own BPM may still give one.
    if (tempo > 0.0f && PreciseBPMTags::Thousandths(tempo)) {
        // The flag may only be set after this call, because SetBPMFromSingle writes nothing once
        // it is true.
        SetBPMFromSingle(tempo);
        LoadedBPMFromTag = true;
    }
}

void iBaseFileReadTrack::SetKind(const QString& text) {
    record_.SetText(Column::KindColumn, text);
}

void iBaseFileReadTrack::SetLocation(const QString& text) {
    record_.SetText(Column::LocationColumn, text);
}

void iBaseFileReadTrack::SetPersistentID(const QString& text) {
    record_.SetText(Column::PersistentIDColumn, text);
}

void iBaseFileReadTrack::SetHasVideo(const QString& text) {
    if (IsTrueText(text))
        record_.SetNumber(Column::HasVideoColumn, 1);
}

void iBaseFileReadTrack::SetTotalTime(int32_t milliseconds) {
    record_.SetNumber(Column::DurationColumn, milliseconds);
}

void iBaseFileReadTrack::SetStartTime(int32_t milliseconds) {
    // A start of 1500 is stored as it is; 0 leaves the -1 from AboutToParseThisTrack in place.
    if (milliseconds > 0)
        record_.SetNumber(Column::StartPointColumn, milliseconds);
}

void iBaseFileReadTrack::SetTrackNumber(int32_t value) {
    record_.SetNumber(Column::TrackNumberColumn, value);
}

void iBaseFileReadTrack::SetTrackCount(int32_t value) {
    record_.SetNumber(Column::TrackCountColumn, value);
}

void iBaseFileReadTrack::SetYear(int32_t value) {
    record_.SetNumber(Column::YearColumn, value);
}

void iBaseFileReadTrack::SetRating(int32_t value) {
    record_.SetNumber(Column::MyRatingColumn, value);
}

void iBaseFileReadTrack::SetVolumeAdjustment(int32_t value) {
    record_.SetNumber(Column::AutoGainColumn, PeakLevel(value));
}

// A tag's tempo wins whichever value arrives first: it overwrites an earlier BPM of the source,
// and the flag blocks a later one. For example, 128.5 is stored as 128500.
void iBaseFileReadTrack::SetBPMFromSingle(float tempo) {
    const std::optional<int32_t> bpm = PreciseBPMTags::Thousandths(tempo);
    if (bpm && !LoadedBPMFromTag)
        record_.SetNumber(Column::BPMColumn, *bpm);
}

// The getters return what the buffer holds now, not what was passed in: tagged texts come back
// stripped and trimmed, and the values last only until the buffer is cleared for another track.
int32_t iBaseFileReadTrack::GetTrackID() {
    return record_.Number(Column::UniqueIDColumn);
}
QString iBaseFileReadTrack::GetTitle() {
    return record_.Text(Column::TitleColumn);
}
QString iBaseFileReadTrack::GetArtist() {
    return record_.Text(Column::ArtistColumn);
}
QString iBaseFileReadTrack::GetAlbum() {
    return record_.Text(Column::AlbumColumn);
}
QString iBaseFileReadTrack::GetGenre() {
    return record_.Text(Column::GenreColumn);
}
QString iBaseFileReadTrack::GetComposer() {
    return record_.Text(Column::ComposerColumn);
}
QString iBaseFileReadTrack::GetGrouping() {
    return record_.Text(Column::GroupingColumn);
}
QString iBaseFileReadTrack::GetComments() {
    return record_.Text(Column::CommentsColumn);
}
QString iBaseFileReadTrack::GetKind() {
    return record_.Text(Column::KindColumn);
}
QString iBaseFileReadTrack::GetLocation() {
    return record_.Text(Column::LocationColumn);
}
QString iBaseFileReadTrack::GetPersistentID() {
    return record_.Text(Column::PersistentIDColumn);
}
int32_t iBaseFileReadTrack::GetTotalTime() {
    return record_.Number(Column::DurationColumn);
}
int32_t iBaseFileReadTrack::GetStartTime() {
    return record_.Number(Column::StartPointColumn);
}
int32_t iBaseFileReadTrack::GetTrackNumber() {
    return record_.Number(Column::TrackNumberColumn);
}
int32_t iBaseFileReadTrack::GetTrackCount() {
    return record_.Number(Column::TrackCountColumn);
}
int32_t iBaseFileReadTrack::GetYear() {
    return record_.Number(Column::YearColumn);
}
int32_t iBaseFileReadTrack::GetRating() {
    return record_.Number(Column::MyRatingColumn);
}
// In thousandths of a beat per minute, as SetBPMFromSingle stored it.
int32_t iBaseFileReadTrack::GetBPM() {
    return record_.Number(Column::BPMColumn);
}
bool iBaseFileReadTrack::GetHasVideo() {
    return record_.Number(Column::HasVideoColumn) != 0;
}

// Uses the cached texts, so it must run after the last setter. Grouping is not part of it. Missing
// texts still keep their separators: album "A", artist "B" and title "C" alone give "A B C"
// followed by three spaces.
void iBaseFileReadTrack::SetSearchField() {
    const QChar space(QLatin1Char(' '));
    const QString search = cachedAlbum_ + space + cachedArtist_ + space + cachedTitle_ + space +
                           cachedGenre_ + space + cachedComposer_ + space + cachedComments_;
    record_.SetText(Column::SearchFieldColumn, search);
}

bool iBaseFileReadTrack::SaveToDB() {
    return AddRecordUnlessRefused(record_);
}
