#include "library/itunes/iTunesXmlReader.h"

#include "library/sources/iBaseLibrary.h"

#include <cstring>
#include <expat.h>
#include <limits>

namespace {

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
std::optional<PlistScalar::Kind> LeafKind(const char* name, bool& isKey) {
    using Kind = PlistScalar::Kind;
    isKey = std::strcmp(name, "key") == 0;
    if (isKey || std::strcmp(name, "string") == 0)
        return Kind::String;
    if (std::strcmp(name, "integer") == 0)
        return Kind::Integer;
    if (std::strcmp(name, "real") == 0)
        return Kind::Real;
    if (std::strcmp(name, "date") == 0)
        return Kind::Date;
    if (std::strcmp(name, "true") == 0)
        return Kind::True;
    if (std::strcmp(name, "false") == 0)
        return Kind::False;
    if (std::strcmp(name, "data") == 0)
        return Kind::Data;
    return std::nullopt;
}

template <typename Key>
uint8_t Code(Key key) {
    return static_cast<uint8_t>(key);
}

} // namespace

struct iTunesXmlReader::Parser {
    XML_Parser expat;
    explicit Parser(iTunesXmlReader& reader) : expat(XML_ParserCreate(nullptr)) {
        if (!expat)
            throw std::bad_alloc();
        XML_SetUserData(expat, &reader);
        XML_SetElementHandler(expat, &iTunesXmlReader::OnStart, &iTunesXmlReader::OnEnd);
        XML_SetCharacterDataHandler(expat, &iTunesXmlReader::OnText);
        // No handler for external entities and no parameter entities: a DOCTYPE's DTD is never
        // fetched. Expat's protection against entity expansion stays on.
        XML_SetParamEntityParsing(expat, XML_PARAM_ENTITY_PARSING_NEVER);
    }
    ~Parser() { XML_ParserFree(expat); }
};

iTunesXmlReader::iTunesXmlReader(iBaseLibrary& source, Options options, iTunesLibraryHeader& header)
    : source_(source), options_(options), header_(header), parser_(std::make_unique<Parser>(*this)) {
    frames_.reserve(16);
}

iTunesXmlReader::~iTunesXmlReader() = default;

iTunesXmlReader::Status iTunesXmlReader::Feed(const char* bytes, size_t size, bool last) {
    XML_Parser expat = parser_->expat;
    while (size > 0 || last) {
        // Expat takes an int's worth at a time.
        const size_t piece = std::min<size_t>(size, std::numeric_limits<int>::max());
        const bool final = last && piece == size;
        const XML_Status status = XML_Parse(expat, bytes, int(piece), final ? XML_TRUE : XML_FALSE);
        if (failure_)
            std::rethrow_exception(failure_);
        if (stopped_)
            return Status::Finished;
        if (status != XML_STATUS_OK) {
            error_ = QStringLiteral("%1 (line %2, column %3)")
                         .arg(QString::fromUtf8(XML_ErrorString(XML_GetErrorCode(expat))))
                         .arg(XML_GetCurrentLineNumber(expat))
                         .arg(XML_GetCurrentColumnNumber(expat) + 1);
            return Status::Failed;
        }
        bytes += piece;
        size -= piece;
        if (final)
            return Status::Finished;
    }
    return Status::Reading;
}

int64_t iTunesXmlReader::Position() const {
    return std::max<int64_t>(0, XML_GetCurrentByteIndex(parser_->expat));
}

void iTunesXmlReader::OnStart(void* reader, const char* name, const char**) {
    auto& self = *static_cast<iTunesXmlReader*>(reader);
    if (self.Halted())
        return;
    try {
        self.Start(name);
    } catch (...) {
        self.Fail(std::current_exception());
    }
}

void iTunesXmlReader::OnEnd(void* reader, const char*) {
    auto& self = *static_cast<iTunesXmlReader*>(reader);
    if (self.Halted())
        return;
    try {
        self.End();
    } catch (...) {
        self.Fail(std::current_exception());
    }
}

void iTunesXmlReader::OnText(void* reader, const char* text, int length) {
    auto& self = *static_cast<iTunesXmlReader*>(reader);
    if (self.collecting_)
        self.text_.append(text, size_t(length));
}

void iTunesXmlReader::Fail(std::exception_ptr failure) {
    failure_ = std::move(failure);
    XML_StopParser(parser_->expat, XML_FALSE);
}

void iTunesXmlReader::Stop() {
    stopped_ = true;
    XML_StopParser(parser_->expat, XML_FALSE);
}

void iTunesXmlReader::Start(const char* name) {
    if (leaf_) {
        ++nestedInLeaf_;
        return;
    }
    bool isKey = false;
    if (const std::optional<PlistScalar::Kind> kind = LeafKind(name, isKey)) {
        leaf_ = kind;
        leafIsKey_ = isKey;
        text_.clear();
        const bool hasText = *kind != PlistScalar::Kind::True && *kind != PlistScalar::Kind::False;
        collecting_ = hasText && !frames_.empty() &&
                      (isKey ? frames_.back().role != Role::Other : WantsValue(frames_.back()));
        return;
    }
    Role role = Role::Other;
    if (frames_.empty())
        role = std::strcmp(name, "plist") == 0 ? Role::Plist : Role::Other;
    else
        role = ContainerRole(frames_.back(), name);
    frames_.push_back(Frame{role});
}

iTunesXmlReader::Role iTunesXmlReader::ContainerRole(Frame& parent, const char* name) {
    const bool dict = std::strcmp(name, "dict") == 0;
    const bool array = std::strcmp(name, "array") == 0;
    const uint8_t key = parent.key;
    parent.key = 0; // a container is the value of its key
    switch (parent.role) {
    case Role::Plist:
        if (dict && !topSeen_) {
            topSeen_ = true;
            return Role::Top;
        }
        return Role::Other;
    case Role::Top:
        if (dict && key == Code(TopKey::Tracks) && !tracksSeen_) {
            tracksSeen_ = true;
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
            source_.SetLibraryPersistentID(*text);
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
        // A library without tracks: the playlists were waiting for them.
        if (!tracksDone_)
            TracksDone();
        return;
    default:
        return;
    }
}

void iTunesXmlReader::TracksDone() {
    tracksDone_ = true;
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
    if (options_.skipMasterPlaylist && playlist->GetMaster()) {
        source_.FinishedSkippingMasterPlaylist();
        return;
    }
    playlist->FinishedParsingMainPlaylistData();
    for (const int32_t trackID : pending.entries) {
        const std::unique_ptr<iBasePlaylistTrack> entry = source_.NewiPlaylistTrackObject();
        entry->TrackID = trackID;
        playlist->AppendNewPlaylistTrack(*entry);
        entry->FinishedParsingThisPlaylistTrack();
    }
    playlist->FinishedParsingThisPlaylist();
}
