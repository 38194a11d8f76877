/*
 * Feeds a dropped document line by line to the inherited parser and turns its playlist entries
 * into deck entries. Finished tracks leave their number and persistent ID in tempPersistentIDs,
 * and finished entries look their number up there and resolve the ID in the library the document
 * came from. The document's library ID must therefore arrive before its tracks, and a track before
 * the entries that name it. Each finished record also gives the decks time to play on.
 */
#include "library/drops/iTunesXMLDropLibrary.h"

#include "core/ModLogging.h"
#include "library/CDPlayerPlaylist.h"
#include "library/database/KernelLockHolder.h"
#include "library/database/ModV4CC.h"
#include "library/drops/iTunesXMLDropPlaylist.h"
#include "library/drops/iTunesXMLDropPlaylistTrack.h"
#include "library/drops/iTunesXMLDropTrack.h"
#include "prefs/ModPrefs.h"
#include "subsystems/Subsystems.h"

namespace {

// Every look-up leaves its strings and cursor (a cursor holds at least two 64 KiB blocks) in the
// shared autorelease pool, which otherwise drains only at the next timer tick: a drop of
// thousands of entries would keep hundreds of megabytes and fault in fresh pages at every one.
constexpr int kLookUpsPerPool = 8;

bool SameText(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

std::shared_ptr<iBaseLibrary> FirstWithID(const std::vector<std::shared_ptr<iBaseLibrary>>& libraries,
                                          const QString& id) {
    for (const std::shared_ptr<iBaseLibrary>& library : libraries) {
        if (library && SameText(library->GetLibraryPersistentID(), id))
            return library;
    }
    return nullptr;
}

} // namespace

// Lines are divided at the line feed alone, so a carriage return in front of it stays in the line.
iTunesXMLDropLibrary::iTunesXMLDropLibrary(const QByteArray& utf8)
    : iTunesBaseLibrary(LibrarySourceKind::DroppediTunesXML),
      ReturnPlaylist(std::make_shared<CDPlayerPlaylist>()), SourceXML(utf8, QByteArrayLiteral("\n")) {}

iTunesXMLDropLibrary::~iTunesXMLDropLibrary() = default;

void iTunesXMLDropLibrary::LibraryOpen() {
    FieldCounter = 1;
}

bool iTunesXMLDropLibrary::LibraryEOF() {
    // The last line has the number CountFields() and is still to be delivered, so the end comes
    // one past it. For "a\nb" the reads give "a\n" and "b", and the counter then stands at 3 of 2.
    return FieldCounter > SourceXML.CountFields();
}

QByteArray iTunesXMLDropLibrary::LibraryReadLine() {
    if (LibraryEOF())
        return QByteArray();
    const qsizetype line = FieldCounter++;
    // The line feed is given back: the parser must see the text as it was dropped (a line
    // break can stand inside a tag or a value).
    return line < SourceXML.CountFields() ? SourceXML.NthField(line) + '\n' : SourceXML.NthField(line);
}

std::unique_ptr<iBaseTrack> iTunesXMLDropLibrary::NewiTrackObject() {
    return std::make_unique<iTunesXMLDropTrack>(*this);
}

std::unique_ptr<iBasePlaylist> iTunesXMLDropLibrary::NewiPlaylistObject() {
    return std::make_unique<iTunesXMLDropPlaylist>();
}

std::unique_ptr<iBasePlaylistTrack> iTunesXMLDropLibrary::NewiPlaylistTrackObject() {
    return std::make_unique<iTunesXMLDropPlaylistTrack>(*this);
}

std::shared_ptr<iBaseLibrary> iTunesXMLDropLibrary::LibraryOfDrop() {
    const QString id = GetLibraryPersistentID();
    const Subsystems& subsystems = Subsystems::Current();
    // A match here ends the search: without an iTunes subsystem the result is null and no device
    // is asked.
    if (SameText(id, ModPrefs::PrefsSongLibraryiTunesLibraryPersistentID))
        return subsystems.iTunes ? subsystems.iTunes->Source() : nullptr;
    if (!subsystems.deviceLibraries)
        return nullptr;
    if (std::shared_ptr<iBaseLibrary> iPod = FirstWithID(subsystems.deviceLibraries->ConnectediPods(), id))
        return iPod;
    return FirstWithID(subsystems.deviceLibraries->ConnectediPhones(), id);
}

void iTunesXMLDropLibrary::TrackFinished(int32_t trackID, const QString& persistentID) {
    if (LibraryOfDrop())
        tempPersistentIDs.insert(trackID, persistentID);
    ServeDecks();
}

void iTunesXMLDropLibrary::PlaylistEntryFinished(int32_t trackID) {
    if (std::shared_ptr<iBaseLibrary> library = LibraryOfDrop()) {
        const auto found = tempPersistentIDs.constFind(trackID);
        // A number is missing when no track carried it, or when the library was not known as the
        // track finished.
        if (found != tempPersistentIDs.constEnd()) {
            if (library != lookUpLibrary_) {
                // The old span ends before lookUpLibrary_ is replaced, since that assignment may
                // release the last reference to the library whose database the span uses. Entries
                // of the same library share one span.
                lookUpSpan_.reset();
                lookUpLibrary_ = library;
                if (library->myiDatabase)
                    lookUpSpan_ = library->myiDatabase->BeginLookUps();
            }
            // The local library pointer is given away here; lookUpLibrary_ keeps the library alive
            // for the span.
            std::shared_ptr<CDPlayerTrack> track = CDPlayerTrack::Create(*found, std::move(library));
            // Counts every look-up, found or not, so the pool is refreshed after the 8th, the 16th
            // and so on.
            if (++lookUps_ % kLookUpsPerPool == 0) {
                // Held for the refresh alone and released at the end of this block, before the
                // next look-up.
                const KernelLockHolder lock;
                ModV4CC::V4CC_RefreshPool();
            }
            // A UniqueID of 0 or less counts as not found, and the entry is logged instead of
            // added.
            if (track->UniqueID > 0)
                ReturnPlaylist->Tracks.push_back(std::move(track));
            else
                ModLogging::LogiParseEvent(QStringLiteral("Dropped track not in its library: ") + *found);
        } else {
            ModLogging::LogiParseEvent(QStringLiteral("Dropped entry names no known track: %1").arg(trackID));
        }
    }
    ServeDecks();
}

void iTunesXMLDropLibrary::ServeDecks() {
    if (const auto& environment = Subsystems::Current().audioEnvironment)
        environment->TaskAllChannels();
}
