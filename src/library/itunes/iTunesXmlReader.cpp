/*
 * Turns the bytes of a library file into calls on the source, with a stack of frames that tells
 * where in the document the reader stands. Feed cuts the input into blocks, SubmitPending hands
 * them to the worker, and Deliver replays the parsed events through Start and End. A container's
 * role follows from its parent's role and the key read just before it; a leaf goes to ReadKey or
 * ReadValue for the frame on top. Playlists met before the tracks collect in waiting_ until
 * TracksDone releases them. The delivery loops check status_, so setting it is enough to end the
 * parse.
 */
#include "library/itunes/iTunesXmlReader.h"

#include "library/sources/iBaseLibrary.h"

#include <algorithm>
#include <utility>

namespace {

// Unknown must stay first: its value 0 is what Frame::key holds when no key is waiting, so an
// unknown key and a missing one are passed over alike. The track and playlist keys follow the same
// rule.
enum class TopKey : uint8_t {
    Unknown,
    MajorVersion,
    MinorVersion,
    ApplicationVersion,
    MusicFolder,
    LibraryPersistentID,
    Tracks,
    Playlists,
};

enum class EntryKey : uint8_t { Unknown, TrackID };

// Folds only the first argument, so the second has to be in lower case already: "Track ID" matches
// "track id", but would not match "Track id".
bool SameIgnoringCase(std::string_view text, std::string_view lowerCase) {
    if (text.size() != lowerCase.size())
        return false;
    for (size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if ((c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) != lowerCase[at])
            return false;
    }
    return true;
}

TopKey LookUpTopKey(std::string_view key) {
    static constexpr std::pair<std::string_view, TopKey> kKeys[] = {
        {"major version", TopKey::MajorVersion},
        {"minor version", TopKey::MinorVersion},
        {"application version", TopKey::ApplicationVersion},
        {"music folder", TopKey::MusicFolder},
        {"library persistent id", TopKey::LibraryPersistentID},
        {"tracks", TopKey::Tracks},
        {"playlists", TopKey::Playlists},
    };
    for (const auto& [name, value] : kKeys) {
        if (SameIgnoringCase(key, name))
            return value;
    }
    return TopKey::Unknown;
}

// The leaf elements of a property list; none for a container or an unknown element.
std::optional<PlistScalar::Kind> LeafKind(PlistEventWorker::Element element, bool& isKey) {
    using Element = PlistEventWorker::Element;
    using Kind = PlistScalar::Kind;
    isKey = element == Element::Key;
    switch (element) {
    case Element::Key:
    case Element::String:
        return Kind::String;
    case Element::Integer:
        return Kind::Integer;
    case Element::Real:
        return Kind::Real;
    case Element::Date:
        return Kind::Date;
    case Element::True:
        return Kind::True;
    case Element::False:
        return Kind::False;
    case Element::Data:
        return Kind::Data;
    default:
        return std::nullopt;
    }
}

// Bytes handed to the worker at a time, and how many blocks it may be ahead of the delivery:
// more before the delivery begins, to cover the work the import does first (keeping the
// analysed values, emptying the tables).
constexpr size_t kBlockBytes = 1 << 20;
constexpr size_t kBlocksAhead = 4;
constexpr size_t kReadAheadBlocks = 24;

template <typename Key>
uint8_t Code(Key key) {
    return static_cast<uint8_t>(key);
}

} // namespace

iTunesXmlReader::iTunesXmlReader(iBaseLibrary& source, Options options, iTunesLibraryHeader& header)
    : source_(source), options_(options), header_(header) {
    frames_.reserve(16);
}

iTunesXmlReader::~iTunesXmlReader() = default;

iTunesXmlReader::Status iTunesXmlReader::Feed(const char* bytes, size_t size, bool last) {
    // One pass per block. FillPending advances bytes and size, so final turns true only once the
    // last piece is used up: with nothing pending, a last piece of 2.5 MiB gives two full blocks
    // and then half a block marked as last. An empty last piece still submits, because the worker
    // has to be told that the document ends.
    while (status_ == Status::Reading) {
        const bool full = FillPending(bytes, size);
        const bool final = last && size == 0;
        if (!full && !final)
            break;
        SubmitPending(final);
        if (final)
            break;
    }
    return status_;
}

void iTunesXmlReader::ReadAhead(const char* bytes, size_t size) {
    // A rest too small for a block stays in pending_, where the first Feed continues it, so the
    // bytes keep their order. The limit is not checked here; the caller asks WantsReadAhead
    // between pieces.
    while (size > 0) {
        if (FillPending(bytes, size))
            worker_.Submit(std::exchange(pending_, std::string()), false);
    }
}

bool iTunesXmlReader::FillPending(const char*& bytes, size_t& size) {
    // pending_ holds less than a block on entry, because the callers hand it over when this
    // returns true; the subtraction relies on that. With 1,048,000 bytes pending and a piece of
    // 1,000, 576 are taken and 424 stay for the next call.
    const size_t taken = std::min(size, kBlockBytes - pending_.size());
    pending_.append(bytes, taken);
    bytes += taken;
    size -= taken;
    return pending_.size() == kBlockBytes;
}

bool iTunesXmlReader::WantsReadAhead() const {
    return worker_.InFlight() < kReadAheadBlocks;
}

void iTunesXmlReader::SubmitPending(bool last) {
    // Holds the worker's lead down: at four blocks or more, batches are delivered before another
    // block is handed over. After a long read-ahead, the first block fed therefore works the
    // backlog down to three.
    while (status_ == Status::Reading && worker_.InFlight() >= kBlocksAhead) {
        std::optional<PlistEventWorker::Batch> batch = worker_.Take(true);
        Deliver(*batch);
    }
    if (status_ != Status::Reading)
        return;
    // The exchange has already emptied pending_ when Submit throws, so that block is gone; marking
    // the reader failed keeps a later Feed from parsing on across the gap.
    try {
        worker_.Submit(std::exchange(pending_, std::string()), last);
    } catch (...) {
        status_ = Status::Failed;
        throw;
    }
    // Deliver what is ready, and everything once the document is complete.
    while (status_ == Status::Reading) {
        std::optional<PlistEventWorker::Batch> batch = worker_.Take(last);
        // With last set, no batch means that everything has been delivered. The check for tracks
        // still catches a property list with no container under its root, for which the check at
        // the end of Top never ran.
        if (!batch) {
            if (last && !tracksSeen_)
                NotALibrary("it holds no \"Tracks\" dictionary");
            else if (last)
                status_ = Status::Finished;
            return;
        }
        Deliver(*batch);
    }
}

void iTunesXmlReader::Deliver(PlistEventWorker::Batch& batch) {
    using Type = PlistEventWorker::Event::Type;
    try {
        while (status_ == Status::Reading) {
            const std::optional<PlistEventWorker::Event> event = batch.Next();
            if (!event)
                break;
            if (event->type == Type::Text) {
                if (collecting_)
                    text_.append(event->text);
                continue;
            }
            position_ = event->offset;
            if (event->type == Type::Start)
                Start(event->element);
            else
                End();
        }
        // A stop or failure during the events outranks what the worker met further on: with
        // stopAtPlaylists, broken XML after the stopping point does not matter.
        if (status_ != Status::Reading)
            return;
        if (batch.Failure())
            std::rethrow_exception(batch.Failure());
    } catch (...) {
        status_ = Status::Failed;
        throw;
    }
    if (batch.Error()) {
        status_ = Status::Failed;
        error_ = QString::fromStdString(*batch.Error());
    }
}

void iTunesXmlReader::Stop() {
    status_ = Status::Finished;
}

void iTunesXmlReader::NotALibrary(const char* why) {
    status_ = Status::Failed;
    error_ = QStringLiteral("The file is not an iTunes library: ") + QLatin1String(why);
}

void iTunesXmlReader::Start(Element element) {
    // Elements inside a leaf are only counted, so that their ends are not taken for the leaf's
    // own.
    if (leaf_) {
        ++nestedInLeaf_;
        return;
    }
    bool isKey = false;
    if (const std::optional<PlistScalar::Kind> kind = LeafKind(element, isKey)) {
        leaf_ = kind;
        leafIsKey_ = isKey;
        text_.clear();
        // Text is gathered only where it can be used: for keys outside passed-over containers and
        // for values whose key is known. A large value under an unknown key is never copied into
        // text_.
        const bool hasText = *kind != PlistScalar::Kind::True && *kind != PlistScalar::Kind::False;
        collecting_ = hasText && !frames_.empty() &&
                      (isKey ? frames_.back().role != Role::Other : WantsValue(frames_.back()));
        return;
    }
    if (frames_.empty() && element != Element::Plist)
        return NotALibrary("it is no property list");
    // ContainerRole changes the parent through a reference into frames_, so the push, which may
    // move the vector's contents, has to come after it.
    const Role role = frames_.empty() ? Role::Plist : ContainerRole(frames_.back(), element);
    if (status_ == Status::Reading)
        frames_.push_back(Frame{role});
}

iTunesXmlReader::Role iTunesXmlReader::ContainerRole(Frame& parent, Element element) {
    const bool dict = element == Element::Dict;
    const bool array = element == Element::Array;
    const uint8_t key = parent.key;
    parent.key = 0; // a container is the value of its key
    switch (parent.role) {
    case Role::Plist:
        if (topSeen_)
            return Role::Other;
        if (!dict) {
            NotALibrary("its root is not a dictionary");
            return Role::Other;
        }
        topSeen_ = true;
        return Role::Top;
    case Role::Top:
        // Only the first dictionary under this key counts. It takes the role Tracks even when the
        // tracks are skipped, because its end has to run TracksDone; its children then become
        // Other.
        if (dict && key == Code(TopKey::Tracks) && !tracksSeen_) {
            tracksSeen_ = true;
            if (heldPersistentID_)
                source_.SetLibraryPersistentID(*std::exchange(heldPersistentID_, std::nullopt));
            if (options_.skipTracks)
                return Role::Tracks;
            source_.AboutToParseTracksData();
            return Role::Tracks;
        }
        if (array && key == Code(TopKey::Playlists) && !playlistsSeen_) {
            playlistsSeen_ = true;
            if (options_.stopAtPlaylists) {
                if (tracksDone_)
                    Stop();
                return Role::Other;
            }
            // Playlists ahead of the tracks get this call from DeliverWaitingPlaylists instead.
            // tracksDone_ cannot change while the array is open, so its end makes the matching
            // choice.
            if (tracksDone_)
                source_.AboutToParsePlaylistsData();
            return Role::Playlists;
        }
        return Role::Other;
    case Role::Tracks:
        if (!dict || options_.skipTracks)
            return Role::Other;
        track_ = source_.NewiTrackObject();
        track_->AboutToParseThisTrack();
        return Role::Track;
    case Role::Playlists:
        if (!dict)
            return Role::Other;
        playlist_ = PendingPlaylist();
        return Role::Playlist;
    case Role::Playlist:
        return array && key == Code(iTunesPlaylistKey::PlaylistItems) ? Role::Items : Role::Other;
    case Role::Items:
        if (!dict)
            return Role::Other;
        // Cleared so that an entry without a usable track ID cannot inherit the one before it.
        entryTrackID_.reset();
        return Role::Item;
    default:
        return Role::Other;
    }
}

void iTunesXmlReader::End() {
    if (nestedInLeaf_ > 0) {
        --nestedInLeaf_;
        return;
    }
    if (leaf_) {
        const PlistScalar value{*leaf_, text_};
        const bool isKey = leafIsKey_;
        leaf_.reset();
        collecting_ = false;
        if (frames_.empty())
            return;
        Frame& frame = frames_.back();
        if (isKey)
            ReadKey(frame);
        else
            ReadValue(frame, value);
        return;
    }
    // There is a frame to pop: XML ends are balanced, a container's start pushes one, and after a
    // start that ended the parse no further event is delivered.
    const Role role = frames_.back().role;
    frames_.pop_back();
    EndContainer(role);
}

void iTunesXmlReader::ReadKey(Frame& frame) {
    const std::string_view key = text_;
    switch (frame.role) {
    case Role::Top:
        frame.key = Code(LookUpTopKey(key));
        return;
    case Role::Track:
        frame.key = Code(LookUpTrackKey(key));
        return;
    case Role::Playlist:
        frame.key = Code(LookUpPlaylistKey(key));
        return;
    case Role::Item:
        frame.key = Code(SameIgnoringCase(key, "track id") ? EntryKey::TrackID : EntryKey::Unknown);
        return;
    default:
        frame.key = 0;
        return;
    }
}

// Has to admit the same roles as ReadValue: a value refused here would arrive there with empty
// text.
bool iTunesXmlReader::WantsValue(const Frame& frame) const {
    if (frame.key == 0)
        return false;
    switch (frame.role) {
    case Role::Top:
    case Role::Track:
    case Role::Playlist:
    case Role::Item:
        return true;
    default:
        return false;
    }
}

void iTunesXmlReader::ReadValue(Frame& frame, const PlistScalar& value) {
    const uint8_t key = frame.key;
    // Used up before the value is looked at, so a second value without a key of its own is
    // ignored.
    frame.key = 0;
    if (key == 0)
        return;
    switch (frame.role) {
    case Role::Top: {
        const std::optional<QString> text = value.Text();
        if (!text)
            return;
        switch (static_cast<TopKey>(key)) {
        case TopKey::MajorVersion:
            header_.majorVersion = *text;
            return;
        case TopKey::MinorVersion:
            header_.minorVersion = *text;
            return;
        case TopKey::ApplicationVersion:
            header_.applicationVersion = *text;
            return;
        case TopKey::MusicFolder:
            header_.musicFolder = *text;
            return;
        case TopKey::LibraryPersistentID:
            // Held until the document shows itself a library: another file changes nothing.
            if (tracksSeen_)
                source_.SetLibraryPersistentID(*text);
            else
                heldPersistentID_ = *text;
            return;
        default:
            return;
        }
    }
    case Role::Track:
        ApplyTrackValue(*track_, static_cast<iTunesTrackKey>(key), value);
        return;
    case Role::Playlist:
        playlist_.values.push_back(
            {static_cast<iTunesPlaylistKey>(key), value.kind, std::string(value.text)});
        return;
    case Role::Item:
        entryTrackID_ = value.Integer32();
        return;
    default:
        return;
    }
}

void iTunesXmlReader::EndContainer(Role role) {
    switch (role) {
    case Role::Track:
        track_->FinishedParsingThisTrack();
        track_.reset();
        return;
    case Role::Tracks:
        if (!options_.skipTracks)
            source_.FinishedParsingTracksData();
        TracksDone();
        return;
    case Role::Item:
        if (entryTrackID_)
            playlist_.entries.push_back(*entryTrackID_);
        return;
    case Role::Playlist:
        if (tracksDone_)
            DeliverPlaylist(playlist_);
        else
            waiting_.push_back(std::move(playlist_));
        playlist_ = PendingPlaylist();
        return;
    case Role::Playlists:
        if (tracksDone_)
            source_.FinishedParsingPlaylistsData();
        return;
    case Role::Top:
        // Nothing was delivered yet: the playlists and the persistent ID wait for the tracks.
        if (!tracksSeen_)
            NotALibrary("it holds no \"Tracks\" dictionary");
        return;
    default:
        return;
    }
}

void iTunesXmlReader::TracksDone() {
    tracksDone_ = true;
    // Runs once, at the end of the one accepted dictionary, so playlistsSeen_ here means that the
    // playlists stood first in the file.
    if (!playlistsSeen_)
        return;
    if (options_.stopAtPlaylists)
        return Stop();
    DeliverWaitingPlaylists();
}

void iTunesXmlReader::DeliverWaitingPlaylists() {
    source_.AboutToParsePlaylistsData();
    for (PendingPlaylist& playlist : waiting_)
        DeliverPlaylist(playlist);
    waiting_.clear();
    source_.FinishedParsingPlaylistsData();
}

void iTunesXmlReader::DeliverPlaylist(PendingPlaylist& pending) {
    const std::unique_ptr<iBasePlaylist> playlist = source_.NewiPlaylistObject();
    playlist->AboutToParseThisPlaylist();
    for (const PlaylistValue& value : pending.values)
        ApplyPlaylistValue(*playlist, value.key, PlistScalar{value.kind, value.text});
    // Asked after all values are applied, because the master flag may stand anywhere among them. A
    // skipped playlist gets neither of the finishing calls below.
    if (options_.skipMasterPlaylist && playlist->GetMaster()) {
        source_.FinishedSkippingMasterPlaylist();
        return;
    }
    playlist->FinishedParsingMainPlaylistData();
    for (const int32_t trackID : pending.entries) {
        // The entry lives for one pass only, so a playlist that keeps it has to copy it.
        const std::unique_ptr<iBasePlaylistTrack> entry = source_.NewiPlaylistTrackObject();
        entry->TrackID = trackID;
        playlist->AppendNewPlaylistTrack(*entry);
        entry->FinishedParsingThisPlaylistTrack();
    }
    playlist->FinishedParsingThisPlaylist();
}
