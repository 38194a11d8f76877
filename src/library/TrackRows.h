#pragma once
// What a deck's track record asks of its library's song database: one Tracks row read whole,
// the row of a persistent ID (its UniqueID, or the two at once), whether a row exists, whether the database
// is open, and one of three Long columns written. Each operation takes the database kernel lock itself and
// gives it back on every way out, an exception included; so none may be called with the lock held, and none
// calls another. Values cross as values: none is ever made part of SQL text.
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

// The Tracks columns a track record reads, typed as the table declares them.
struct TrackRow {
    QString album;
    QString artist;
    // The peak level 0..128; below 0 while not analysed.
    int32_t autoGain = 0;
    // 1000 times the beats per minute; 0 or below when not known.
    int32_t bpm = 0;
    int32_t durationMilliseconds = 0;
    QString genre;
    bool hasVideo = false;
    QString kind;
    // A "file://" URL for tracks of the iTunes library and of iPods.
    QString location;
    QString persistentID;
    // Below 0 while not analysed.
    int32_t startPointMilliseconds = 0;
    QString title;
    uint16_t trackCount = 0;
    uint16_t trackNumber = 0;
    uint16_t year = 0;

    bool operator==(const TrackRow&) const = default;
};

// A persistent ID's row as one look-up finds it: UniqueID 0, and no row, when there is none.
struct FoundTrack {
    uint32_t uniqueID = 0;
    std::optional<TrackRow> row;
};

// The three columns a track record writes.
enum class TrackLongColumn { BPM, StartPoint, AutoGain };

// Held while many look-ups run one after another (a drop resolving its entries): the database
// may answer them all from one read of its file. Nothing is written by holding it.
class LookUpSpan {
public:
    virtual ~LookUpSpan() = default;
};

class TrackRows {
public:
    virtual ~TrackRows() = default;

    // Null when the database reads as it would without one. Takes the kernel lock itself, as
    // the span's end does.
    virtual std::unique_ptr<LookUpSpan> BeginLookUps() { return nullptr; }

    virtual bool IsOpen() const = 0;
    // A closed database finds nothing and writes nothing.
    virtual std::optional<TrackRow> ReadTrack(uint32_t uniqueID) const = 0;
    // The UniqueID of the row with this persistent ID; 0 when there is none.
    virtual uint32_t FindUniqueID(const QString& persistentID) const = 0;
    // FindUniqueID and ReadTrack of what it found; a database may answer both in one query.
    virtual FoundTrack FindTrack(const QString& persistentID) const {
        FoundTrack found{FindUniqueID(persistentID), std::nullopt};
        if (found.uniqueID != 0)
            found.row = ReadTrack(found.uniqueID);
        return found;
    }
    virtual bool RowExists(uint32_t uniqueID) const = 0;
    // False when there is no such row.
    virtual bool WriteLong(uint32_t uniqueID, TrackLongColumn column, int32_t value) = 0;
};
