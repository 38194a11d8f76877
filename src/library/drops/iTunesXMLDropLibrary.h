#pragma once
// The iTunes XML document carried by tracks dropped on a deck, read as a library source that
// lives for one drop. The document gives only each track's number in the document and its
// persistent ID; every entry of its playlists is resolved against a library already imported
// (the iTunes library, or a connected iPod or phone, chosen by the document's library
// persistent ID) and becomes a deck entry with that library's values. What cannot be
// resolved is left out without a message. It opens no database and writes nothing. Main
// thread only.
#include "library/TrackRows.h"
#include "library/drops/FastNthField.h"
#include "library/itunes/iTunesBaseLibrary.h"

#include <QHash>

#include <memory>

class CDPlayerPlaylist;

class iTunesXMLDropLibrary : public iTunesBaseLibrary {
public:
    // `utf8` is the dropped document's text.
    explicit iTunesXMLDropLibrary(const QByteArray& utf8);
    ~iTunesXMLDropLibrary() override;

    // The line list always exists once constructed.
    bool LibraryExists() override { return true; }
    void LibraryOpen() override;
    // Every line of the document with its line feed, the last one without; past the last line
    // the end of input (empty), so a cut-off document fails to parse.
    QByteArray LibraryReadLine() override;
    // True once every line has been delivered.
    bool LibraryEOF() override;
    void LibraryClose() override {}
    // The document's own; the iTunes library's stored identity is not touched.
    void SetLibraryPersistentID(const QString& id) override { DroppedXMLLibraryPersistentID = id; }
    QString GetLibraryPersistentID() override { return DroppedXMLLibraryPersistentID; }
    std::unique_ptr<iBaseTrack> NewiTrackObject() override;
    std::unique_ptr<iBasePlaylist> NewiPlaylistObject() override;
    std::unique_ptr<iBasePlaylistTrack> NewiPlaylistTrackObject() override;

    // The library the document comes from, asked afresh for every track and entry (text
    // compared without letter case): the iTunes library when the ID is that of its last
    // import, else the first connected iPod, else the first connected phone with the ID;
    // null for none.
    std::shared_ptr<iBaseLibrary> LibraryOfDrop();
    // What the records report as the reader finishes them.
    void TrackFinished(int32_t trackID, const QString& persistentID);
    void PlaylistEntryFinished(int32_t trackID);
    // Lets the decks play on during a long drop.
    static void ServeDecks();

    // The result: one deck entry per resolved playlist entry, in document order, at indexes
    // 1 on; no entry beyond index 0 when nothing could be resolved.
    std::shared_ptr<CDPlayerPlaylist> ReturnPlaylist;

private:
    FastNthField SourceXML;
    // One more than the number of lines delivered.
    qsizetype FieldCounter = 1;
    // A track's number in the document to its persistent ID, for the tracks of a known
    // library; a later track of the same number replaces the earlier.
    QHash<int32_t, QString> tempPersistentIDs;
    QString DroppedXMLLibraryPersistentID;
    // Look-ups made in the libraries' databases.
    int64_t lookUps_ = 0;
    // The library of the last look-up, and its database's span over this drop's look-ups
    // (declared after it: ended before the library may go).
    std::shared_ptr<iBaseLibrary> lookUpLibrary_;
    std::unique_ptr<LookUpSpan> lookUpSpan_;
};
