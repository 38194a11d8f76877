#pragma once
// The record writer through which every library reader puts one track into the Tracks table
// of its source's song database: the columns, their conversions, the derived columns (blank
// flags, the artist without a leading "the ", the search text) and the precise-BPM tags.
// The values wait in the table's record buffer (RecordBuffer) until the track is finished,
// then go to the engine in one hold of the kernel lock. Engine failures pass on to the reader
// (and so to the import driver, which rolls the import back); a record the unique index
// refuses is skipped and counted.
#include "library/sources/iBaseTrack.h"

#include <cstddef>

class iBaseLibrary;
class RecordBuffer;
class VTracksTable;

class iBaseFileReadTrack : public iBaseTrack {
public:
    iBaseFileReadTrack(iBaseLibrary& library, VTracksTable& table);

    // Starts a new record: every column blank, AutoGain and StartPoint -1 (not yet known).
    void AboutToParseThisTrack() override;
    // The search text, the record added (or skipped when refused), the decks served and the
    // progress bar moved.
    void FinishedParsingThisTrack() override;

    void SetTrackID(int32_t id) override;
    void SetTitle(const QString& text) override;
    void SetArtist(const QString& text) override;
    void SetAlbum(const QString& text) override;
    void SetGenre(const QString& text) override;
    void SetComposer(const QString& text) override;
    void SetGrouping(const QString& text) override;
    void SetComments(const QString& text) override;
    void SetKind(const QString& text) override;
    void SetLocation(const QString& text) override;
    void SetPersistentID(const QString& text) override;
    // True only for a true text: a source saying false has no video.
    void SetHasVideo(const QString& text) override;
    // Duration and start point are milliseconds; a start of 0 or less leaves it unknown.
    void SetTotalTime(int32_t milliseconds) override;
    void SetStartTime(int32_t milliseconds) override;
    void SetTrackNumber(int32_t value) override;
    void SetTrackCount(int32_t value) override;
    void SetYear(int32_t value) override;
    void SetRating(int32_t value) override;
    // Stored as the auto gain (PeakLevel).
    void SetVolumeAdjustment(int32_t value) override;
    // 1000 times the tempo, fraction dropped; nothing once a precise-BPM tag gave the tempo,
    // and nothing for a tempo whose thousandfold does not fit 32 bits.
    void SetBPMFromSingle(float tempo) override;

    int32_t GetTrackID() override;
    QString GetTitle() override;
    QString GetArtist() override;
    QString GetAlbum() override;
    QString GetGenre() override;
    QString GetComposer() override;
    QString GetGrouping() override;
    QString GetComments() override;
    QString GetKind() override;
    QString GetLocation() override;
    QString GetPersistentID() override;
    int32_t GetTotalTime() override;
    int32_t GetStartTime() override;
    int32_t GetTrackNumber() override;
    int32_t GetTrackCount() override;
    int32_t GetYear() override;
    int32_t GetRating() override;
    int32_t GetBPM() override;
    bool GetHasVideo() override;

    // SearchField: album, artist, title, genre, composer and comments joined by single
    // spaces, the five spaces always there.
    void SetSearchField();
    // Adds the record; false when the unique index refused it.
    bool SaveToDB();

    // True once a precise-BPM tag of this track gave its BPM.
    bool LoadedBPMFromTag = false;

protected:
    iBaseLibrary& Library() const { return library_; }

private:
    // Reads the tag when the source's preferences choose `fieldName`, removes it, trims, and
    // writes what is left (with its blank flag) when it is not empty. Answers what is left.
    QString WriteTaggedText(const QString& text, const char* fieldName, size_t column, size_t notBlank);
    bool ReadsPreciseBPMFrom(const char* fieldName) const;
    void SetValuesFromTags(const QString& text);

    iBaseLibrary& library_;
    RecordBuffer& record_;
    QString cachedAlbum_;
    QString cachedArtist_;
    QString cachedTitle_;
    QString cachedGenre_;
    QString cachedComposer_;
    QString cachedComments_;
};
