#pragma once
// A track of a dropped iTunes document: only its number in the document and its persistent
// ID are kept; every other value is dropped.
#include "library/sources/iBaseTrack.h"

class iTunesXMLDropLibrary;

class iTunesXMLDropTrack : public iBaseTrack {
public:
    explicit iTunesXMLDropTrack(iTunesXMLDropLibrary& library) : myiTunesXMLDropLibrary(library) {}

    // Hands the pair to the drop, which keeps it when the drop's library is known.
    void FinishedParsingThisTrack() override;
    void SetTrackID(int32_t id) override { StoredTrackID = id; }
    int32_t GetTrackID() override { return StoredTrackID; }
    void SetPersistentID(const QString& id) override { StoredPersistentID = id; }
    QString GetPersistentID() override { return StoredPersistentID; }

private:
    QString StoredPersistentID;
    iTunesXMLDropLibrary& myiTunesXMLDropLibrary;
    int32_t StoredTrackID = 0;
};
