/*
 * Reads an iTunesDB from front to back and passes its tracks and playlists to the objects that the
 * New... methods supply. ParseLibrary opens the input and walks the nested atoms: ReadTag takes
 * the four tag bytes, then a Get...Atom method takes the lengths and the header, in that order,
 * leaving the position where the next atom begins. Counts and lengths are checked against the
 * bytes left before they are used, and a mismatch throws Malformed, which ParseLibrary turns into
 * lastError. The members itemAtom_ and dataObject_ are filled anew for each record, so their
 * contents last only until the next one.
 */
#include "library/ipod/iPodBaseLibrary.h"

#include "core/ModLogging.h"
#include "library/database/iDatabase.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Tag and the two length fields.
constexpr int32_t kAtomStart = 12;
// Where a data object's string begins, and where its length in bytes stands.
constexpr qsizetype kStringOffset = 40;
constexpr qsizetype kStringLengthOffset = 28;
// The type is the four-byte integer at offset 12, so an object must have at least 16 bytes before
// its type can be read.
constexpr int32_t kDataObjectTypeEnd = 16;

// Data-set types.
constexpr int32_t kTrackList = 1;
constexpr int32_t kPlaylistList = 2;

// Data-object types under a track and a playlist.
enum class DataObjectType : int32_t {
    Title = 1,
    Location = 2,
    Album = 3,
    Artist = 4,
    Genre = 5,
    Kind = 6,
    Comments = 8,
    Composer = 12,
    Grouping = 13,
    SmartPlaylistRules = 50,
};

QString Describe(const QString& tag, int64_t offset) {
    return QStringLiteral("\"%1\" at byte %2").arg(tag).arg(offset);
}

} // namespace

// A malformed database: the reason, ready for lastError.
struct iPodBaseLibrary::Malformed {
    QString reason;
};

const QString iPodBaseLibrary::kUnknownSerialNumber = QStringLiteral("00000000000");

iPodBaseLibrary::iPodBaseLibrary(LibrarySourceKind kind, QString name)
    : iBaseLibrary(kind, std::move(name)) {}

QByteArray iPodBaseLibrary::LibraryReadString(int64_t) {
    return QByteArray();
}

// Built on LibraryReadString, whose version here gives no bytes; a source has to supply one of the
// two. The result is cut to `count`, so a longer string cannot overrun `into`.
int64_t iPodBaseLibrary::LibraryRead(char* into, int64_t count) {
    const QByteArray bytes = LibraryReadString(count);
    const int64_t read = std::min<int64_t>(bytes.size(), count);
    if (read > 0)
        std::memcpy(into, bytes.constData(), size_t(read));
    return read;
}

// Little-endian: the bytes 7C 00 00 00 give 124. A short read gives 0, which looks like a real
// value, so callers check the bytes left first.
int32_t iPodBaseLibrary::LibraryReadInteger() {
    unsigned char bytes[4];
    if (LibraryRead(reinterpret_cast<char*>(bytes), 4) != 4)
        return 0;
    // Widened to unsigned before the shifts, so a top byte of 80 or more does not shift into the
    // sign of an int.
    return int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                   uint32_t(bytes[3]) << 24);
}

void iPodBaseLibrary::LibraryMovePosition(int64_t) {}

// Negative values appear as their 32-bit pattern: -1 gives "FFFFFFFF". PadHex(10, 8) has one
// digit, lacks seven and gives "0000000A". Text already as wide as `width` is left whole, and at
// most 16 zeros are added.
QString iPodBaseLibrary::PadHex(int32_t value, int32_t width) {
    QString text = QString::number(uint32_t(value), 16).toUpper();
    const qsizetype missing = std::min<qsizetype>(width - text.size(), 16);
    if (missing > 0)
        text.prepend(QString(missing, QLatin1Char('0')));
    return text;
}

QString iPodBaseLibrary::PersistentIDText(uint32_t high, uint32_t low) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    uint64_t value = uint64_t(high) << 32 | low;
    QString text(16, Qt::Uninitialized);
    // Fills from the last digit backwards, four bits at a time, so leading zeros come out by
    // themselves: high 1 and low 0xAB give "00000001000000AB".
    for (qsizetype at = 15; at >= 0; --at, value >>= 4)
        text[at] = QLatin1Char(kDigits[value & 15]);
    return text;
}

// The result is a QString, whose own units are UTF-16, so valid units pass through unchanged.
// Malformed input never fails; it yields replacement characters, and a left-over last byte yields
// one too. Five bytes make two units and one replacement, three characters in all.
QString iPodBaseLibrary::ConvertUTF16LEtoUTF8(QByteArrayView block) {
    const qsizetype units = block.size() / 2;
    const bool oddByte = block.size() % 2 != 0;
    // Every unit gives one: itself, or U+FFFD for an unpaired surrogate.
    QString text(units + (oddByte ? 1 : 0), Qt::Uninitialized);
    QChar* out = text.data();
    const auto unitAt = [&block](qsizetype at) {
        return char16_t(uint8_t(block[2 * at]) | (uint8_t(block[2 * at + 1]) << 8));
    };
    for (qsizetype at = 0; at < units; ++at) {
        const char16_t unit = unitAt(at);
        // The bound is tested before the following unit is read. A valid pair such as D83D DE00 is
        // copied as two characters and moves `at` on by one extra; a high surrogate at the very
        // end falls to the next branch.
        if (QChar::isHighSurrogate(unit) && at + 1 < units && QChar::isLowSurrogate(unitAt(at + 1))) {
            *out++ = QChar(unit);
            *out++ = QChar(unitAt(++at));
        } else if (QChar::isSurrogate(unit)) {
            *out++ = QChar::ReplacementCharacter;
        } else {
            *out++ = QChar(unit);
        }
    }
    if (oddByte)
        *out = QChar::ReplacementCharacter;
    return text;
}

void iPodBaseLibrary::SetLibraryPersistentID(const QString& id) {
    // A failure is only logged and the parse goes on. The song database must be set before this is
    // called.
    if (!SongDatabase()->SetLibraryPersistentID(id))
        ModLogging::LogInfoEvent(QStringLiteral("The iPod library's persistent ID was not stored"));
}

QString iPodBaseLibrary::GetLibraryPersistentID() {
    return SongDatabase()->GetLibraryPersistentID();
}

// The tests run in order and the first match decides, so IsU2 wins over generation and colour.
// Within a generation, a colour without a picture of its own gets the silver or white one, and an
// unknown generation gets the last line's picture.
QString iPodBaseLibrary::GetiPodIcon() const {
    using namespace iPodColours;
    using namespace iPodGenerations;
    const int32_t generation = iPodGeneration;
    const int32_t colour = iPodColour;
    const auto picture = [](const char* name) { return QString::fromLatin1(name); };
    if (IsU2)
        return picture("ipodicon_u2");
    if (generation == 1 || generation == 2)
        return picture("ipodicon_1g2g");
    if (generation == 3)
        return picture("ipodicon_3g");
    if (generation == 4)
        return picture("ipodicon_4g5g_white");
    if (generation == 5 || generation == 6)
        return picture(colour == Black ? "ipodicon_4g5g_black" : "ipodicon_4g5g_white");
    if (generation == FirstMini || generation == SecondMini) {
        switch (colour) {
        case Bronze:
            return picture("ipodicon_mini_bronze");
        case Blue:
            return picture("ipodicon_mini_blue");
        case Green:
            return picture("ipodicon_mini_green");
        case Pink:
            return picture("ipodicon_mini_pink");
        default:
            return picture("ipodicon_mini_silver");
        }
    }
    if (generation == FirstNano)
        return picture(colour == Black ? "ipodicon_nano_black" : "ipodicon_nano_white");
    if (generation == SecondNano) {
        switch (colour) {
        case Black:
            return picture("ipodicon_nano2_black");
        case Blue:
            return picture("ipodicon_nano2_blue");
        case Green:
            return picture("ipodicon_nano2_green");
        case Pink:
            return picture("ipodicon_nano2_pink");
        case ProductRed:
            return picture("ipodicon_nano2_productred");
        default:
            return picture("ipodicon_nano2_silver");
        }
    }
    if (generation == SecondShuffle)
        return picture("ipodicon_shuffle2");
    if (generation == FirstiPhone || generation == PhoneClassiPod)
        return picture("ipodicon_iphone");
    if (generation == iPhone3G)
        return picture("ipodicon_iphone3g");
    return picture("ipodicon_4g5g_white");
}

// Data sets are handled in file order, and those of other types or asked to be skipped are jumped
// over by their stated length. False with an empty lastError means that there is no library;
// otherwise lastError holds the reason. Records handed over before a failure are not taken back
// here, and the remaining Finished... hooks do not run.
bool iPodBaseLibrary::ParseLibrary(bool skipTracks, bool skipPlaylists, bool skipMasterPlaylist) {
    lastError.clear();
    if (!LibraryExists())
        return false;
    ModLogging::StartLog();
    // An open database keeps the device from being ejected: it is closed on every way out,
    // a hook's or a record writer's exception included.
    struct Reading {
        iPodBaseLibrary& library;
        bool open = true;
        void Close() {
            // The flag is cleared as it is tested, so the destructor does nothing after the
            // explicit Close on the successful path.
            if (std::exchange(open, false))
                library.LibraryClose();
        }
        // Since `reading` exists before LibraryOpen is called, LibraryClose also runs when the
        // opening failed or AboutToParseLibrary threw.
        ~Reading() { Close(); }
    } reading{*this};
    AboutToParseLibrary();
    InputError.clear();
    LibraryOpen();
    if (!InputError.isEmpty()) {
        lastError = InputError;
        return false;
    }
    try {
        ReadTag("mhbd");
        iPodAtom database;
        GetiPodAtom(QStringLiteral("mhbd"), 80, database);
        // The ID takes the 8 bytes from offset 72, which is why the header must have 80. It is
        // written without leading zeros, unlike the IDs from PersistentIDText.
        SetLibraryPersistentID(QString::number(database.HeaderData.UInt64At(72), 16).toUpper());
        const int32_t dataSets = database.HeaderData.Int32At(20);
        CheckCount(dataSets, database.Offset, database.AtomIdentifier, "data sets");
        for (int32_t set = 0; set < dataSets; ++set) {
            // A parsed data set is not followed by a jump to its stated end: its records must have
            // used it up exactly, or this tag does not match and the parse fails.
            ReadTag("mhsd");
            iPodAtom dataSet;
            GetiPodAtom(QStringLiteral("mhsd"), 16, dataSet);
            const int32_t type = dataSet.HeaderData.Int32At(12);
            if (type == kTrackList && !skipTracks)
                ParseTracksData();
            else if (type == kPlaylistList && !skipPlaylists)
                ParsePlaylistsData(skipMasterPlaylist);
            else
                Skip(dataSet);
        }
    } catch (const Malformed& malformed) {
        // A failed read also shows up as a malformed atom, so the input's own error, when there is
        // one, is the better reason. Other exceptions pass on to the caller, with the library
        // closed on the way.
        lastError = InputError.isEmpty() ? malformed.reason : InputError;
        return false;
    }
    // Closed before the final hook, so FinishedParsingLibrary runs with the device's file already
    // released.
    reading.Close();
    FinishedParsingLibrary();
    ModLogging::StampLog();
    return true;
}

void iPodBaseLibrary::ParseTracksData() {
    AboutToParseTracksData();
    ReadTag("mhlt");
    iPodListAtom list;
    GetiPodListAtom(QStringLiteral("mhlt"), kAtomStart, list);
    // A list atom gives a number of items instead of a total length, so this is the only check on
    // it before the loop.
    CheckCount(list.NumberOfItems, list.Offset, list.AtomIdentifier, "tracks");
    for (int32_t track = 0; track < list.NumberOfItems; ++track)
        ParseTrack();
    FinishedParsingTracksData();
}

void iPodBaseLibrary::ParseTrack() {
    ReadTag("mhit");
    // The shared atom keeps its memory from track to track. Its header stays valid through the
    // loop below because data objects go into dataObject_.
    iPodAtom& atom = itemAtom_;
    // The last field used is the two-byte tempo at 122, hence 124 bytes.
    GetiPodAtom(QStringLiteral("mhit"), 124, atom);
    const iPodHeaderData& header = atom.HeaderData;
    const int32_t dataObjects = header.Int32At(12);
    CheckCount(dataObjects, atom.Offset, atom.AtomIdentifier, "data objects");
    const std::unique_ptr<iBaseTrack> track = NewiTrackObject();
    track->AboutToParseThisTrack();
    track->SetTrackID(header.Int32At(16));
    track->SetRating(header.UInt8At(31));
    track->SetTotalTime(header.Int32At(40));
    track->SetTrackNumber(header.Int32At(44));
    track->SetTrackCount(header.Int32At(48));
    track->SetYear(header.Int32At(52));
    track->SetVolumeAdjustment(header.Int32At(64));
    track->SetStartTime(header.Int32At(68));
    // The 64-bit ID is stored little-endian from offset 112, so its high half is the second word,
    // at 116.
    track->SetPersistentID(PersistentIDText(header.UInt32At(116), header.UInt32At(112)));
    // Before the data objects: a tempo tag in the comments replaces it.
    track->SetBPMFromSingle(float(header.UInt16At(122)));
    for (int32_t object = 0; object < dataObjects; ++object) {
        ReadTag("mhod");
        const iPodDataObjectAtom& data = dataObject_;
        // Reads the whole object into dataObject_, which `data` refers to. The position is then
        // past it whatever its type, so the types not listed below need no skipping.
        GetiPodDataObjectAtom(QStringLiteral("mhod"), dataObject_);
        switch (DataObjectType(data.HeaderData.Int32At(12))) {
        case DataObjectType::Title:
            track->SetTitle(ExtractStringFromDataObject(data));
            break;
        case DataObjectType::Location:
            track->SetLocation(ExtractStringFromDataObject(data));
            break;
        case DataObjectType::Album:
            track->SetAlbum(ExtractStringFromDataObject(data));
            break;
        case DataObjectType::Artist:
            track->SetArtist(ExtractStringFromDataObject(data));
            break;
        case DataObjectType::Genre:
            track->SetGenre(ExtractStringFromDataObject(data));
            break;
        case DataObjectType::Kind:
            track->SetKind(ExtractStringFromDataObject(data));
            break;
        case DataObjectType::Comments:
            // Carriage returns are taken out of the comments; line feeds stay.
            track->SetComments(ExtractStringFromDataObject(data).remove(QChar(13)));
            break;
        case DataObjectType::Composer:
            track->SetComposer(ExtractStringFromDataObject(data));
            break;
        case DataObjectType::Grouping:
            track->SetGrouping(ExtractStringFromDataObject(data));
            break;
        default:
            break;
        }
    }
    track->FinishedParsingThisTrack();
}

void iPodBaseLibrary::ParsePlaylistsData(bool skipMasterPlaylist) {
    AboutToParsePlaylistsData();
    ReadTag("mhlp");
    iPodListAtom list;
    GetiPodListAtom(QStringLiteral("mhlp"), kAtomStart, list);
    CheckCount(list.NumberOfItems, list.Offset, list.AtomIdentifier, "playlists");
    // The playlist ID is the position in the list, a skipped master playlist counted.
    for (int32_t index = 0; index < list.NumberOfItems; ++index)
        ParsePlaylist(index, skipMasterPlaylist);
    FinishedParsingPlaylistsData();
}

void iPodBaseLibrary::ParsePlaylist(int32_t index, bool skipMasterPlaylist) {
    ReadTag("mhyp");
    // An atom of its own, not itemAtom_, which ParsePlaylistItem overwrites for each entry.
    iPodAtom atom;
    // The two-byte podcast field at 42 is the last one used, hence 44 bytes.
    GetiPodAtom(QStringLiteral("mhyp"), 44, atom);
    const iPodHeaderData& header = atom.HeaderData;
    const bool master = header.UInt8At(20) != 0;
    if (skipMasterPlaylist && master) {
        // Jumps over the data objects and the items together, as both count as child records. No
        // playlist object is made, and the counts in the header are not looked at.
        Skip(atom);
        return;
    }
    const int32_t dataObjects = header.Int32At(12);
    const int32_t items = header.Int32At(16);
    // Both counts are tested against the bytes left at this point, each on its own; a pair that is
    // too large together is caught later, when a tag is missing.
    CheckCount(dataObjects, atom.Offset, atom.AtomIdentifier, "data objects");
    CheckCount(items, atom.Offset, atom.AtomIdentifier, "playlist items");
    const std::unique_ptr<iBasePlaylist> playlist = NewiPlaylistObject();
    playlist->AboutToParseThisPlaylist();
    playlist->SetPlaylistID(index);
    playlist->SetMaster(master);
    playlist->SetPlaylistPersistentID(PersistentIDText(header.UInt32At(32), header.UInt32At(28)));
    playlist->SetPodcasts(header.UInt16At(42) == 1);
    for (int32_t object = 0; object < dataObjects; ++object) {
        ReadTag("mhod");
        const iPodDataObjectAtom& data = dataObject_;
        GetiPodDataObjectAtom(QStringLiteral("mhod"), dataObject_);
        const auto type = DataObjectType(data.HeaderData.Int32At(12));
        if (type == DataObjectType::Title)
            playlist->SetTitle(ExtractStringFromDataObject(data));
        else if (type == DataObjectType::SmartPlaylistRules)
            playlist->SetSmartPlaylist(true);
    }
    // Called once the title and the smart flag are known and before the first item is appended.
    playlist->FinishedParsingMainPlaylistData();
    for (int32_t item = 0; item < items; ++item)
        ParsePlaylistItem(*playlist);
    playlist->FinishedParsingThisPlaylist();
}

// One entry of a playlist refers to its track by the ID at offset 24, the same number that
// ParseTrack passes to SetTrackID. No check is made here that such a track exists.
void iPodBaseLibrary::ParsePlaylistItem(iBasePlaylist& playlist) {
    ReadTag("mhip");
    iPodAtom& atom = itemAtom_;
    GetiPodAtom(QStringLiteral("mhip"), 28, atom);
    const int32_t dataObjects = atom.HeaderData.Int32At(12);
    CheckCount(dataObjects, atom.Offset, atom.AtomIdentifier, "data objects");
    const std::unique_ptr<iBasePlaylistTrack> entry = NewiPlaylistTrackObject();
    entry->TrackID = atom.HeaderData.Int32At(24);
    for (int32_t object = 0; object < dataObjects; ++object) {
        ReadTag("mhod");
        // Read for its length alone: the next tag begins where this object ends.
        GetiPodDataObjectAtom(QStringLiteral("mhod"), dataObject_);
    }
    // The entry lives only for this call; the playlist is given a reference to it, so whatever it
    // needs later it must take now.
    playlist.AppendNewPlaylistTrack(*entry);
    entry->FinishedParsingThisPlaylistTrack();
}

// Leaves the position just after the four bytes; the Get...Atom methods count back from there to
// find the atom's offset. Upper and lower case are taken as equal.
void iPodBaseLibrary::ReadTag(const char* expected) {
    const int64_t offset = LibraryPosition();
    if (LibraryBytesLeft() < 4)
        throw Malformed{QStringLiteral("The file ends at byte %1 where \"%2\" should begin")
                            .arg(offset)
                            .arg(QLatin1String(expected))};
    char tag[4];
    const int64_t read = LibraryRead(tag, 4);
    if (read != 4 || QByteArrayView(tag, 4).compare(expected, Qt::CaseInsensitive) != 0) {
        // `read` may be short or negative after a failure, so it is clamped before it is used as a
        // length. Percent-encoding keeps odd bytes legible in the message: a zero byte appears as
        // %00.
        const QByteArray found(tag, qsizetype(std::clamp<int64_t>(read, 0, 4)));
        throw Malformed{QStringLiteral("Expected \"%1\" at byte %2, found \"%3\"")
                            .arg(QLatin1String(expected))
                            .arg(offset)
                            .arg(QString::fromLatin1(found.toPercentEncoding()))};
    }
}

// `headerSize` counts from the tag, so a header of 124 bytes has 112 left to read, which go to
// offset 12 of the block. `headerBytesUsed` is the end of the last field the caller reads;
// requiring it here is what lets the field getters go without bounds checks. A longer header is
// accepted and read whole.
void iPodBaseLibrary::ReadHeader(int64_t atomOffset, const QString& tag, int32_t headerSize,
                                 int32_t headerBytesUsed, iPodHeaderData& header) {
    if (headerSize < std::max(kAtomStart, headerBytesUsed)) {
        throw Malformed{QStringLiteral("%1: its header of %2 bytes is shorter than %3")
                            .arg(Describe(tag, atomOffset))
                            .arg(headerSize)
                            .arg(std::max(kAtomStart, headerBytesUsed))};
    }
    // The tag and both lengths have been read.
    const int64_t rest = int64_t(headerSize) - kAtomStart;
    if (rest > LibraryBytesLeft()) {
        throw Malformed{QStringLiteral("%1: its header of %2 bytes runs past the end of the file")
                            .arg(Describe(tag, atomOffset))
                            .arg(headerSize)};
    }
    // Into the block's own memory: an atom kept for many keeps its capacity.
    header.bytes.resize(headerSize);
    // The first 12 bytes are not read again, and after the resize they may hold an earlier atom's
    // data or nothing definite.
    std::memset(header.bytes.data(), 0, kAtomStart);
    if (LibraryRead(header.bytes.data() + kAtomStart, rest) != rest)
        throw Malformed{QStringLiteral("%1 could not be read").arg(Describe(tag, atomOffset))};
}

void iPodBaseLibrary::CheckCount(int64_t count, int64_t atomOffset, const QString& tag, const char* what) {
    // Every atom takes at least its tag and two lengths.
    if (count < 0 || count > LibraryBytesLeft() / kAtomStart) {
        throw Malformed{QStringLiteral("%1: %2 %3 cannot fit in the rest of the file")
                            .arg(Describe(tag, atomOffset))
                            .arg(count)
                            .arg(QLatin1String(what))};
    }
}

// Must follow ReadTag directly. On return the position is at the first child, and the stated
// length is known to be no shorter than the header and to end within the file.
void iPodBaseLibrary::GetiPodAtom(const QString& tag, int32_t headerBytesUsed, iPodAtom& atom) {
    atom.AtomIdentifier = tag;
    atom.Offset = LibraryPosition() - 4;
    // Tested first because LibraryReadInteger gives 0 on a short read, which would be taken for a
    // length.
    if (LibraryBytesLeft() < 8)
        throw Malformed{QStringLiteral("%1 is cut off").arg(Describe(tag, atom.Offset))};
    atom.HeaderSize = LibraryReadInteger();
    atom.HeaderAndChildRecordsSize = LibraryReadInteger();
    // Keeps ChildRecordsSize from being negative, so Skip cannot move backwards.
    if (atom.HeaderAndChildRecordsSize < atom.HeaderSize) {
        throw Malformed{QStringLiteral("%1: its length of %2 bytes is shorter than its header of %3")
                            .arg(Describe(tag, atom.Offset))
                            .arg(atom.HeaderAndChildRecordsSize)
                            .arg(atom.HeaderSize)};
    }
    // Twelve bytes of the atom are already read: for a length of 100, 88 must be left. The sum is
    // done in 64 bits so that a very negative length cannot wrap round.
    if (int64_t(atom.HeaderAndChildRecordsSize) - kAtomStart > LibraryBytesLeft()) {
        throw Malformed{QStringLiteral("%1: its length of %2 bytes runs past the end of the file")
                            .arg(Describe(tag, atom.Offset))
                            .arg(atom.HeaderAndChildRecordsSize)};
    }
    ReadHeader(atom.Offset, tag, atom.HeaderSize, headerBytesUsed, atom.HeaderData);
}

void iPodBaseLibrary::GetiPodListAtom(const QString& tag, int32_t headerBytesUsed, iPodListAtom& atom) {
    atom.AtomIdentifier = tag;
    atom.Offset = LibraryPosition() - 4;
    if (LibraryBytesLeft() < 8)
        throw Malformed{QStringLiteral("%1 is cut off").arg(Describe(tag, atom.Offset))};
    atom.HeaderSize = LibraryReadInteger();
    // The second field is a number of atoms here, not a length, so it is not compared with the
    // file size; the callers pass it to CheckCount.
    atom.NumberOfItems = LibraryReadInteger();
    ReadHeader(atom.Offset, tag, atom.HeaderSize, headerBytesUsed, atom.HeaderData);
}

void iPodBaseLibrary::GetiPodDataObjectAtom(const QString& tag, iPodDataObjectAtom& atom) {
    atom.AtomIdentifier = tag;
    atom.Offset = LibraryPosition() - 4;
    if (LibraryBytesLeft() < 8)
        throw Malformed{QStringLiteral("%1 is cut off").arg(Describe(tag, atom.Offset))};
    // Has to be read even so, to bring the position to the total length that follows it.
    atom.HeaderSize = LibraryReadInteger();
    atom.HeaderAndDataSize = LibraryReadInteger();
    // The header length is not used: the whole object is read, its type included.
    ReadHeader(atom.Offset, tag, atom.HeaderAndDataSize, kDataObjectTypeEnd, atom.HeaderData);
}

// Text begins at offset 40 and its length in bytes stands at 28. An object of 60 bytes can hold a
// text of up to 20; a stated 21 throws. A length of 0 gives an empty string.
QString iPodBaseLibrary::ExtractStringFromDataObject(const iPodDataObjectAtom& atom) {
    const int32_t available = atom.HeaderAndDataSize;
    // Also covers the length field itself, which ends at offset 32. ReadHeader has only assured 16
    // bytes, enough for the type.
    if (available < kStringOffset) {
        throw Malformed{QStringLiteral("%1: its text needs %2 bytes, it has %3")
                            .arg(Describe(atom.AtomIdentifier, atom.Offset))
                            .arg(kStringOffset)
                            .arg(available)};
    }
    const int32_t length = atom.HeaderData.Int32At(kStringLengthOffset);
    // Subtracting from the available size, which is at least 40 here, cannot overflow, whereas
    // adding the offset to a huge length could.
    if (length < 0 || length > available - kStringOffset) {
        throw Malformed{QStringLiteral("%1: a text of %2 bytes runs past its object of %3 bytes")
                            .arg(Describe(atom.AtomIdentifier, atom.Offset))
                            .arg(length)
                            .arg(available)};
    }
    return ConvertUTF16LEtoUTF8(QByteArrayView(atom.HeaderData.bytes).sliced(kStringOffset, length));
}

// Works only straight after GetiPodAtom, while the position is at the end of the header: an atom
// of 100 bytes with a header of 16 moves on by 84.
void iPodBaseLibrary::Skip(const iPodAtom& atom) {
    // GetiPodAtom made sure the children lie within the file.
    LibraryMovePosition(atom.ChildRecordsSize());
}
