#pragma once
// One entry of a deck's track list: a Tracks row of one library source, read once into a
// cache at construction. Every getter answers from the cache; the three setters write their
// column through to the row. Three dirty flags say which values changed since they were last
// handed to the iTunes helper. Main thread only.
#include "audio/environment/Movie.h"
#include "core/ExternalCommand.h"
#include "core/FolderItem.h"
#include "library/iTunesHelperValues.h"
#include "library/sources/iBaseLibrary.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

// The values of a row as the record keeps them, each absent until read or set. BPM and
// start point hold 1000 times their value, a whole number when read, the exact product
// after a setter.
struct CDPlayerTrackCache {
    std::optional<QString> Album;
    std::optional<QString> Artist;
    std::optional<int32_t> AutoGain;
    std::optional<double> BPM;
    std::optional<int32_t> Duration;
    std::optional<QString> Genre;
    std::optional<bool> HasVideo;
    std::optional<QString> Kind;
    std::optional<QString> Location;
    std::optional<QString> PersistentID;
    std::optional<double> StartPoint;
    std::optional<QString> Title;
    std::optional<int32_t> TrackCount;
    std::optional<int32_t> TrackNumber;
    std::optional<int32_t> Year;
};

// Starts the iTunes helper for these values; true when it started. The action is called
// when it has ended (ModSongLoader::RuniTunesHelper, or a test's recorder).
using iTunesHelperRunner = std::function<bool(const iTunesHelperValues&, ExternalCommand::FinishedAction)>;

class CDPlayerTrack : public std::enable_shared_from_this<CDPlayerTrack> {
public:
    // The record of the row with this UniqueID; with no such row its cache stays empty and
    // every getter answers its default.
    static std::shared_ptr<CDPlayerTrack> Create(uint32_t uniqueID, std::shared_ptr<iBaseLibrary> library);
    // The record of the row with this persistent ID; UniqueID 0 when the library has none,
    // and the caller then drops the record.
    static std::shared_ptr<CDPlayerTrack> Create(const QString& persistentID,
                                                 std::shared_ptr<iBaseLibrary> library);

    // The track's file; nil for a location that is no "file://" URL or names no file.
    FolderItem LocationAsFolderItem() const;
    // False for a track of an iTunes library that no file stands behind (a stream, a track kept
    // in the cloud): it can never be loaded, whatever is on the disk.
    bool IsAFileOnThisComputer() const;
    // The start point in seconds, never below 0.
    float ValidStartPoint() const;
    // The auto gain as a peak level, 128 (full scale) while not analysed.
    int32_t ValidPeakLevel() const;
    // Whether the row is still in an open database of the library.
    bool ExistsInDatabase() const;
    // Hands the dirty values to the iTunes helper when the library's preferences ask for
    // them, and clears the flags once it has started. A helper that fails sets the flags of
    // the values it carried again. `run` starts the helper: ModSongLoader::RuniTunesHelper,
    // or a test's.
    void UpdateiTunesWithDirtyValues(const iTunesHelperRunner& run);

    QString Album() const;
    QString Artist() const;
    int32_t AutoGain() const;
    // Beats per minute.
    float BPM() const;
    // Seconds.
    float Duration() const;
    QString Genre() const;
    bool HasVideo() const;
    QString Kind() const;
    QString LocationAsString() const;
    QString PersistentID() const;
    // Seconds; negative while not analysed.
    float StartPoint() const;
    QString Title() const;
    int32_t TrackCount() const;
    int32_t TrackNumber() const;
    int32_t Year() const;

    // Each stores the value in the cache, then in the row: true when it reached the row. The
    // BPM and the start point (seconds) are stored as 1000 times their value, rounded to the
    // nearest whole number and held within 32 bits; not a number or an infinity is refused
    // (false, cache unchanged). No setter touches the dirty flags.
    bool SetBPM(float bpm);
    bool SetStartPoint(float seconds);
    bool SetAutoGain(int32_t value);

    uint32_t UniqueID = 0;
    CDPlayerTrackCache CachedValues;
    std::shared_ptr<iBaseLibrary> myiLibrary;
    // Kept for the deck's loading; no operation here uses them.
    MovieRef LoadNewTrack_PotentialMasterMovie;
    MovieRef LoadNewTrack_PotentialSlaveMovie;
    bool AutoGainIsDirty = false;
    bool StartPointIsDirty = false;
    bool BPMIsDirty = false;

private:
    explicit CDPlayerTrack(std::shared_ptr<iBaseLibrary> library) : myiLibrary(std::move(library)) {}

    // The library's database when it has one and it is open; null otherwise.
    TrackRows* OpenDatabase() const;
    // Any database the library has, open or not.
    TrackRows* Database() const;
    void CacheAllValues();
    void CacheRow(const TrackRow& row);
    bool SetLongFieldValue(TrackLongColumn column, int32_t value);
    // Stores 1000 times `value` in `cached`, then in the column.
    bool SetThousandths(std::optional<double>& cached, TrackLongColumn column, float value);
};
