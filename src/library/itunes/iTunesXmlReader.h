#pragma once
// Reads an iTunes library, a property list in XML, as a stream and delivers it to its source:
// the header values, every track, then every playlist with its own values, then its entries.
// The parser is expat, so any valid layout reads the same (tabs or none, one line or many, any
// line ends, keys in any order): the playlists, which are small, wait until the tracks are
// delivered when the file puts them first; a playlist's entries wait until its own values are
// complete. Entities are decoded once by the parser; no external entity or DTD is ever loaded.
// Expat runs on a worker thread a few blocks ahead of the delivery (more when the document is
// read ahead, before the delivery begins), which runs on the caller's thread: the source's hooks
// and records are called there only.
// Memory: some blocks of the document and their events, one track, the playlist being read and
// the playlists waiting, whatever the size.
#include "library/itunes/PlistEventWorker.h"
#include "library/itunes/PlistScalar.h"
#include "library/itunes/iTunesRecordKeys.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class iBaseLibrary;
class iBaseTrack;

// The top-level values of the last library read; nothing reads them back.
struct iTunesLibraryHeader {
    QString majorVersion;
    QString minorVersion;
    QString applicationVersion;
    QString musicFolder;
};

class iTunesXmlReader {
public:
    struct Options {
        // The tracks are read past.
        bool skipTracks = false;
        // Ends the parse, successfully, once the tracks are read and the playlists are met.
        bool stopAtPlaylists = false;
        // The master playlist is read past; its source hears FinishedSkippingMasterPlaylist.
        bool skipMasterPlaylist = false;

        bool operator==(const Options&) const = default;
    };

    enum class Status {
        // Wants more input.
        Reading,
        // The whole document was read, or stopAtPlaylists ended it.
        Finished,
        // Malformed or cut-off XML (Error() tells why and where), or a document that is not a
        // library: a property list whose root dictionary holds a "Tracks" dictionary.
        Failed,
    };

    iTunesXmlReader(iBaseLibrary& source, Options options, iTunesLibraryHeader& header);
    ~iTunesXmlReader();
    iTunesXmlReader(const iTunesXmlReader&) = delete;
    iTunesXmlReader& operator=(const iTunesXmlReader&) = delete;

    // Takes the next piece of the document, `last` with the final one (which may be empty), and
    // delivers what is parsed by then. What the source's hooks throw passes on to the caller;
    // the reader is finished then.
    Status Feed(const char* bytes, size_t size, bool last);
    // Before the first Feed, while the source is not ready for its hooks: takes a piece of the
    // document and hands the blocks it fills to the parser, delivering nothing.
    void ReadAhead(const char* bytes, size_t size);
    // Whether the parser has room for another block read ahead.
    bool WantsReadAhead() const;
    // Whether the reader was made for a parse with these options.
    bool ReadsWith(const Options& options) const { return options_ == options; }
    // The parser's message with its line and column.
    const QString& Error() const { return error_; }
    // The byte offset in the document of what is being delivered, or was last.
    int64_t Position() const { return position_; }

private:
    enum class Role : uint8_t { Other, Plist, Top, Tracks, Track, Playlists, Playlist, Items, Item };
    struct Frame {
        Role role;
        // The key whose value comes next, in the table of the frame's role.
        uint8_t key = 0;
    };
    struct PlaylistValue {
        iTunesPlaylistKey key;
        PlistScalar::Kind kind;
        std::string text;
    };
    struct PendingPlaylist {
        std::vector<PlaylistValue> values;
        std::vector<int32_t> entries;
    };

    using Element = PlistEventWorker::Element;

    // Moves as much of the piece into the pending bytes as a block has room for: true when they
    // fill it.
    bool FillPending(const char*& bytes, size_t& size);
    // Hands the pending bytes to the worker once they fill a block, or with the last piece.
    void SubmitPending(bool last);
    // Delivers one block's events: the status is then Finished, Failed or still Reading.
    void Deliver(PlistEventWorker::Batch& batch);
    void Start(Element element);
    void End();
    Role ContainerRole(Frame& parent, Element element);
    void EndContainer(Role role);
    void ReadKey(Frame& frame);
    void ReadValue(Frame& frame, const PlistScalar& value);
    bool WantsValue(const Frame& frame) const;
    void TracksDone();
    void DeliverPlaylist(PendingPlaylist& playlist);
    void DeliverWaitingPlaylists();
    void Stop();
    // Ends the parse as failed: the document is well-formed but no library. Checked before
    // anything is delivered, so the source's tables are never touched for such a document.
    void NotALibrary(const char* why);

    iBaseLibrary& source_;
    Options options_;
    iTunesLibraryHeader& header_;
    PlistEventWorker worker_;
    // Bytes fed that do not yet fill a block.
    std::string pending_;
    Status status_ = Status::Reading;
    int64_t position_ = 0;

    std::vector<Frame> frames_;
    // The leaf element open now (<key>, <string>, <true/> ...), and elements nested in it.
    std::optional<PlistScalar::Kind> leaf_;
    bool leafIsKey_ = false;
    int nestedInLeaf_ = 0;
    bool collecting_ = false;
    std::string text_;

    bool topSeen_ = false;
    bool tracksSeen_ = false;
    bool tracksDone_ = false;
    bool playlistsSeen_ = false;
    std::unique_ptr<iBaseTrack> track_;
    PendingPlaylist playlist_;
    std::optional<int32_t> entryTrackID_;
    std::vector<PendingPlaylist> waiting_;
    std::optional<QString> heldPersistentID_;
    QString error_;
};
