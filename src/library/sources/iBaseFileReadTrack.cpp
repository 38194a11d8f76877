#include "library/sources/iBaseFileReadTrack.h"

#include "core/ModPrefs.h"
#include "library/database/KernelLockHolder.h"
#include "library/database/LibraryTables.h"
#include "library/database/ModV4CC.h"
#include "library/sources/PreciseBPMTags.h"
#include "library/sources/UniqueIndexRefusal.h"
#include "library/sources/iBaseLibrary.h"

namespace {

const QString kTagName = QStringLiteral("BPM");

// What the "Has Video" value of a source says when the video is there.
bool IsTrueText(const QString& text) {
    return text.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

} // namespace

void iBaseFileReadTrack::AboutToParseThisTrack() {
    const KernelLockHolder lock;
    table_.SetBlank(1);
    table_.AutoGain().SetValue(int32_t(-1));
    table_.StartPoint().SetValue(int32_t(-1));
}

void iBaseFileReadTrack::FinishedParsingThisTrack() {
    SetSearchField();
    if (!SaveToDB())
        library_.CountRefusedRecord();
    library_.RecordWritten();
}

void iBaseFileReadTrack::WriteText(VField& column, const QString& text) {
    const KernelLockHolder lock;
    column.SetValue(ModV4CC::NSStr(text));
}

void iBaseFileReadTrack::WriteInteger(VField& column, int32_t value) {
    const KernelLockHolder lock;
    column.SetValue(value);
}

QString iBaseFileReadTrack::ReadText(VField& column) {
    const KernelLockHolder lock;
    return column.ValueAsString();
}

int32_t iBaseFileReadTrack::ReadInteger(VField& column) {
    const KernelLockHolder lock;
    return column.ValueAsInteger();
}

void iBaseFileReadTrack::SetTrackID(int32_t id) {
    WriteInteger(table_.UniqueID(), id);
}

void iBaseFileReadTrack::SetTitle(const QString& text) {
    WriteText(table_.Title(), text);
    cachedTitle_ = text;
}

void iBaseFileReadTrack::SetArtist(const QString& text) {
    const KernelLockHolder lock;
    table_.Artist().SetValue(ModV4CC::NSStr(text));
    table_.ArtistNoThe().SetValue(ModV4CC::NSStr(ArtistNoThe(text)));
    table_.ArtistIsNotBlank().SetValue(true);
    cachedArtist_ = text;
}

void iBaseFileReadTrack::SetAlbum(const QString& text) {
    const KernelLockHolder lock;
    table_.Album().SetValue(ModV4CC::NSStr(text));
    table_.AlbumIsNotBlank().SetValue(true);
    cachedAlbum_ = text;
}

void iBaseFileReadTrack::SetGenre(const QString& text) {
    const KernelLockHolder lock;
    table_.Genre().SetValue(ModV4CC::NSStr(text));
    table_.GenreIsNotBlank().SetValue(true);
    cachedGenre_ = text;
}

void iBaseFileReadTrack::SetComposer(const QString& text) {
    cachedComposer_ = WriteTaggedText(text, "composer", table_.Composer(), table_.ComposerIsNotBlank());
}

void iBaseFileReadTrack::SetGrouping(const QString& text) {
    WriteTaggedText(text, "grouping", table_.Grouping(), table_.GroupingIsNotBlank());
}

void iBaseFileReadTrack::SetComments(const QString& text) {
    cachedComments_ = WriteTaggedText(text, "comment", table_.Comments(), table_.CommentsIsNotBlank());
}

QString iBaseFileReadTrack::WriteTaggedText(const QString& text, const char* fieldName, VField& column,
                                            VBoolean& notBlank) {
    if (ReadsPreciseBPMFrom(fieldName))
        SetValuesFromTags(text);
    QString left = text;
    if (!left.isEmpty() && left.contains(QLatin1Char('[')))
        PreciseBPMTags::RemoveTagValueFromString(left, kTagName);
    left = left.trimmed();
    if (!left.isEmpty()) {
        const KernelLockHolder lock;
        column.SetValue(ModV4CC::NSStr(left));
        notBlank.SetValue(true);
    }
    return left;
}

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
        SetBPMFromSingle(tempo);
        LoadedBPMFromTag = true;
    }
}

void iBaseFileReadTrack::SetKind(const QString& text) {
    WriteText(table_.Kind(), text);
}

void iBaseFileReadTrack::SetLocation(const QString& text) {
    WriteText(table_.Location(), text);
}

void iBaseFileReadTrack::SetPersistentID(const QString& text) {
    WriteText(table_.PersistentID(), text);
}

void iBaseFileReadTrack::SetHasVideo(const QString& text) {
    if (IsTrueText(text)) {
        const KernelLockHolder lock;
        table_.HasVideo().SetValue(true);
    }
}

void iBaseFileReadTrack::SetTotalTime(int32_t milliseconds) {
    WriteInteger(table_.Duration(), milliseconds);
}

void iBaseFileReadTrack::SetStartTime(int32_t milliseconds) {
    if (milliseconds > 0)
        WriteInteger(table_.StartPoint(), milliseconds);
}

void iBaseFileReadTrack::SetTrackNumber(int32_t value) {
    WriteInteger(table_.TrackNumber(), value);
}

void iBaseFileReadTrack::SetTrackCount(int32_t value) {
    WriteInteger(table_.TrackCount(), value);
}

void iBaseFileReadTrack::SetYear(int32_t value) {
    WriteInteger(table_.Year(), value);
}

void iBaseFileReadTrack::SetRating(int32_t value) {
    WriteInteger(table_.MyRating(), value);
}

void iBaseFileReadTrack::SetVolumeAdjustment(int32_t value) {
    WriteInteger(table_.AutoGain(), PeakLevel(value));
}

void iBaseFileReadTrack::SetBPMFromSingle(float tempo) {
    const std::optional<int32_t> bpm = PreciseBPMTags::Thousandths(tempo);
    if (bpm && !LoadedBPMFromTag)
        WriteInteger(table_.BPM(), *bpm);
}

int32_t iBaseFileReadTrack::GetTrackID() {
    return ReadInteger(table_.UniqueID());
}
QString iBaseFileReadTrack::GetTitle() {
    return ReadText(table_.Title());
}
QString iBaseFileReadTrack::GetArtist() {
    return ReadText(table_.Artist());
}
QString iBaseFileReadTrack::GetAlbum() {
    return ReadText(table_.Album());
}
QString iBaseFileReadTrack::GetGenre() {
    return ReadText(table_.Genre());
}
QString iBaseFileReadTrack::GetComposer() {
    return ReadText(table_.Composer());
}
QString iBaseFileReadTrack::GetGrouping() {
    return ReadText(table_.Grouping());
}
QString iBaseFileReadTrack::GetComments() {
    return ReadText(table_.Comments());
}
QString iBaseFileReadTrack::GetKind() {
    return ReadText(table_.Kind());
}
QString iBaseFileReadTrack::GetLocation() {
    return ReadText(table_.Location());
}
QString iBaseFileReadTrack::GetPersistentID() {
    return ReadText(table_.PersistentID());
}
int32_t iBaseFileReadTrack::GetTotalTime() {
    return ReadInteger(table_.Duration());
}
int32_t iBaseFileReadTrack::GetStartTime() {
    return ReadInteger(table_.StartPoint());
}
int32_t iBaseFileReadTrack::GetTrackNumber() {
    return ReadInteger(table_.TrackNumber());
}
int32_t iBaseFileReadTrack::GetTrackCount() {
    return ReadInteger(table_.TrackCount());
}
int32_t iBaseFileReadTrack::GetYear() {
    return ReadInteger(table_.Year());
}
int32_t iBaseFileReadTrack::GetRating() {
    return ReadInteger(table_.MyRating());
}
int32_t iBaseFileReadTrack::GetBPM() {
    return ReadInteger(table_.BPM());
}
bool iBaseFileReadTrack::GetHasVideo() {
    const KernelLockHolder lock;
    return table_.HasVideo().ValueAsBoolean();
}

void iBaseFileReadTrack::SetSearchField() {
    const QChar space(QLatin1Char(' '));
    const QString search = cachedAlbum_ + space + cachedArtist_ + space + cachedTitle_ + space +
                           cachedGenre_ + space + cachedComposer_ + space + cachedComments_;
    WriteText(table_.SearchField(), search);
}

bool iBaseFileReadTrack::SaveToDB() {
    return AddRecordUnlessRefused(table_);
}
