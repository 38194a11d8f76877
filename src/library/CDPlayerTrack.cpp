/*
 * Copies one library row into a cache when a track record is created, and answers the getters from
 * that cache. The two Create functions find the row by unique or persistent ID and both end in
 * CacheRow; without a row the getters give empty strings, 0 or false. Creation uses any database
 * the library has, while setters and ExistsInDatabase need an open one. Setters change the cache
 * first, so a new value is readable even when the row could not be written.
 */
#include "library/CDPlayerTrack.h"

#include "core/ModFolderItems.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Stored thousandths (milliseconds, thousandths of a beat per minute) as the Single a
// getter answers, divided in double precision.
float Units(double thousandths) {
    // 128500 gives 128.5.
    return static_cast<float>(thousandths / 1000.0);
}

} // namespace

std::shared_ptr<CDPlayerTrack> CDPlayerTrack::Create(uint32_t uniqueID,
                                                     std::shared_ptr<iBaseLibrary> library) {
    // The constructor is private, so make_shared cannot reach it. Ownership by a shared_ptr is
    // what lets shared_from_this work later.
    std::shared_ptr<CDPlayerTrack> track(new CDPlayerTrack(std::move(library)));
    // Set first, because CacheAllValues reads the row by this ID.
    track->UniqueID = uniqueID;
    track->CacheAllValues();
    return track;
}

std::shared_ptr<CDPlayerTrack> CDPlayerTrack::Create(const QString& persistentID,
                                                     std::shared_ptr<iBaseLibrary> library) {
    std::shared_ptr<CDPlayerTrack> track(new CDPlayerTrack(std::move(library)));
    const TrackRows* database = track->Database();
    // One lookup gives both the ID and the row, so no second read is needed.
    const FoundTrack found = database ? database->FindTrack(persistentID) : FoundTrack();
    track->UniqueID = found.uniqueID;
    if (found.row)
        track->CacheRow(*found.row);
    return track;
}

// A track may have no library at all, which counts as having no database.
TrackRows* CDPlayerTrack::Database() const {
    return myiLibrary ? myiLibrary->myiDatabase.get() : nullptr;
}

TrackRows* CDPlayerTrack::OpenDatabase() const {
    TrackRows* database = Database();
    return database && database->IsOpen() ? database : nullptr;
}

void CDPlayerTrack::CacheAllValues() {
    const TrackRows* database = Database();
    if (const std::optional<TrackRow> row = database ? database->ReadTrack(UniqueID) : std::nullopt)
        CacheRow(*row);
}

void CDPlayerTrack::CacheRow(const TrackRow& row) {
    // Filled by position: the order must match the members of CDPlayerTrackCache. Neighbours such
    // as album and artist share a type, so swapping them would still compile.
    CachedValues = {row.album,
                    row.artist,
                    row.autoGain,
                    row.bpm,
                    row.durationMilliseconds,
                    row.genre,
                    row.hasVideo,
                    row.kind,
                    row.location,
                    row.persistentID,
                    row.startPointMilliseconds,
                    row.title,
                    row.trackCount,
                    row.trackNumber,
                    row.year};
}

bool CDPlayerTrack::ExistsInDatabase() const {
    const TrackRows* database = OpenDatabase();
    return database && database->RowExists(UniqueID);
}

// Writes only the row; the callers have already updated the cache.
bool CDPlayerTrack::SetLongFieldValue(TrackLongColumn column, int32_t value) {
    TrackRows* database = OpenDatabase();
    return database && database->WriteLong(UniqueID, column, value);
}

bool CDPlayerTrack::SetThousandths(std::optional<double>& cached, TrackLongColumn column, float value) {
    // Checked before anything is stored: a NaN would otherwise stay in the cache, and it has no
    // int32_t value to cast to.
    if (!std::isfinite(value))
        return false;
    // Widened before multiplying: a float's 24 bits times 1000 fit a double exactly, so the getter
    // returns the very value that was set.
    const double thousandths = static_cast<double>(value) * 1000.0;
    cached = thousandths;
    // Nearest, so that 12.345 s, which a Single holds as 12.3450002..., stores 12345.
    const double stored = std::clamp(std::round(thousandths), double{std::numeric_limits<int32_t>::min()},
                                     double{std::numeric_limits<int32_t>::max()});
    // The clamp keeps this cast in range. 3000000 s makes 3000000000 thousandths and is stored as
    // 2147483647, while the cache keeps the full product.
    return SetLongFieldValue(column, static_cast<int32_t>(stored));
}

bool CDPlayerTrack::SetBPM(float bpm) {
    return SetThousandths(CachedValues.BPM, TrackLongColumn::BPM, bpm);
}

bool CDPlayerTrack::SetStartPoint(float seconds) {
    return SetThousandths(CachedValues.StartPoint, TrackLongColumn::StartPoint, seconds);
}

// Stored as it is, without the factor of 1000 and without a range check.
bool CDPlayerTrack::SetAutoGain(int32_t value) {
    CachedValues.AutoGain = value;
    return SetLongFieldValue(TrackLongColumn::AutoGain, value);
}

float CDPlayerTrack::ValidStartPoint() const {
    return std::max(StartPoint(), 0.0f);
}

int32_t CDPlayerTrack::ValidPeakLevel() const {
    // Only a negative gain gives 128: -1 becomes 128, while 0 and 90 stay as they are.
    return AutoGain() >= 0 ? AutoGain() : 128;
}

FolderItem CDPlayerTrack::LocationAsFolderItem() const {
    const QString location = LocationAsString();
    // The prefix must match in case and stand at the very start, so an empty location also gives a
    // nil item.
    if (!location.startsWith(QStringLiteral("file://")))
        return {};
    return ModFolderItems::GetFolderItemFromFileURL(location);
}

bool CDPlayerTrack::IsAFileOnThisComputer() const {
    // With no library to ask, the track is taken to be a local file.
    return !myiLibrary || myiLibrary->LocationCanBeALocalFile(LocationAsString());
}

QString CDPlayerTrack::Album() const {
    return CachedValues.Album.value_or(QString());
}

QString CDPlayerTrack::Artist() const {
    return CachedValues.Artist.value_or(QString());
}

int32_t CDPlayerTrack::AutoGain() const {
    // 0 can be a stored 0 or an absent value; only CachedValues tells the two apart.
    return CachedValues.AutoGain.value_or(0);
}

float CDPlayerTrack::BPM() const {
    return Units(CachedValues.BPM.value_or(0));
}

float CDPlayerTrack::Duration() const {
    return Units(CachedValues.Duration.value_or(0));
}

QString CDPlayerTrack::Genre() const {
    return CachedValues.Genre.value_or(QString());
}

bool CDPlayerTrack::HasVideo() const {
    return CachedValues.HasVideo.value_or(false);
}

QString CDPlayerTrack::Kind() const {
    return CachedValues.Kind.value_or(QString());
}

QString CDPlayerTrack::LocationAsString() const {
    return CachedValues.Location.value_or(QString());
}

QString CDPlayerTrack::PersistentID() const {
    return CachedValues.PersistentID.value_or(QString());
}

float CDPlayerTrack::StartPoint() const {
    // An absent start point reads as 0, the start of the track; a negative one comes only from a
    // stored value.
    return Units(CachedValues.StartPoint.value_or(0));
}

QString CDPlayerTrack::Title() const {
    return CachedValues.Title.value_or(QString());
}

int32_t CDPlayerTrack::TrackCount() const {
    return CachedValues.TrackCount.value_or(0);
}

int32_t CDPlayerTrack::TrackNumber() const {
    return CachedValues.TrackNumber.value_or(0);
}

int32_t CDPlayerTrack::Year() const {
    return CachedValues.Year.value_or(0);
}
