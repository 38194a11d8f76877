/*
 * Drives the XML reader over the library input, block by block, and reports failure through
 * lastError. ReadAhead may open the input and feed the first blocks early; ParseLibrary then takes
 * over that reader with the input still open, or opens a fresh one. The virtual Library functions
 * supply the input, and InputError carries their failures back to both loops. Whichever of the two
 * functions holds the open input must also see that it is closed.
 */
#include "library/itunes/iTunesBaseLibrary.h"

#include "core/ModLogging.h"

#include <QFile>
#include <QFileInfo>

#include <utility>

namespace {

// Bytes handed to the parser at a time from the library file.
constexpr qint64 kFileBlockBytes = 1 << 20;

} // namespace

iTunesBaseLibrary::iTunesBaseLibrary(LibrarySourceKind kind, QString name)
    : iBaseLibrary(kind, std::move(name)) {}

iTunesBaseLibrary::~iTunesBaseLibrary() = default;

bool iTunesBaseLibrary::ParseLibrary(bool skipTracks, bool stopAtPlaylists, bool skipMasterPlaylist) {
    lastError.clear();
    const iTunesXmlReader::Options options{skipTracks, stopAtPlaylists, skipMasterPlaylist};
    // A reader started with other options cannot serve this parse, so it is dropped, which also
    // closes its input, and the parse begins again from the first byte.
    if (readAhead_ && !readAhead_->ReadsWith(options))
        DropReadAhead();
    // Moving the pointer out leaves readAhead_ empty, so a later DropReadAhead does not close the
    // input this parse is using. With a reader taken over, the input is already open and the
    // existence check is skipped.
    std::unique_ptr<iTunesXmlReader> reader = std::move(readAhead_);
    if (!reader && !LibraryExists()) {
        lastError = QStringLiteral("Library does not exist");
        return false;
    }
    ModLogging::StartLog();
    // The input is closed and the reader forgotten also when a hook throws.
    struct Reading {
        iTunesBaseLibrary& library;
        bool open = true;
        void Close() {
            // Runs once only: the success path closes by hand and the destructor would otherwise
            // close a second time.
            if (!std::exchange(open, false))
                return;
            library.reader_ = nullptr;
            library.LibraryClose();
        }
        ~Reading() { Close(); }
    } reading{*this};
    // Called before the input is opened when there was no read-ahead, but after it when there was,
    // so an override cannot count on either.
    AboutToParseLibrary();
    if (!reader)
        reader = OpenWithReader(options);
    reader_ = reader.get();
    iTunesXmlReader::Status status = iTunesXmlReader::Status::Reading;
    while (status == iTunesXmlReader::Status::Reading && InputError.isEmpty()) {
        if (LibraryEOF()) {
            // The empty last piece tells the parser that the input has ended, which lets it judge
            // whether the document is complete.
            status = reader->Feed(nullptr, 0, true);
            break;
        }
        const QByteArray piece = LibraryReadLine();
        if (InputError.isEmpty())
            status = reader->Feed(piece.constData(), size_t(piece.size()), false);
    }
    // Looked at before the parser's status: after a failed read the status is still Reading, and
    // the cause is the input, not the XML.
    if (!InputError.isEmpty()) {
        lastError = InputError;
        return false;
    }
    if (status == iTunesXmlReader::Status::Failed) {
        lastError = reader->Error();
        return false;
    }
    // Closed before the hook, so that FinishedParsingLibrary runs with no input open and
    // ReaderPosition back at 0.
    reading.Close();
    FinishedParsingLibrary();
    ModLogging::StampLog();
    return true;
}

// Stops at the first of an input error, the end of the input or the reader having enough. Reaching
// the end does not finish the document here; ParseLibrary sees the end again and sends the closing
// piece.
void iTunesBaseLibrary::ReadAhead() {
    DropReadAhead();
    if (!LibraryExists())
        return;
    // Held from here, so that dropping it closes the input.
    readAhead_ = OpenWithReader(iTunesXmlReader::Options{});
    try {
        while (InputError.isEmpty() && !LibraryEOF() && readAhead_->WantsReadAhead()) {
            const QByteArray piece = LibraryReadLine();
            if (InputError.isEmpty())
                readAhead_->ReadAhead(piece.constData(), size_t(piece.size()));
        }
    } catch (...) {
        DropReadAhead();
        throw;
    }
    // The parse opens the input again and tells why it cannot be read.
    if (!InputError.isEmpty())
        DropReadAhead();
}

std::unique_ptr<iTunesXmlReader> iTunesBaseLibrary::OpenWithReader(const iTunesXmlReader::Options& options) {
    // Made first: when it cannot be, nothing is open yet.
    auto reader = std::make_unique<iTunesXmlReader>(*this, options, Header);
    InputError.clear();
    LibraryOpen();
    return reader;
}

void iTunesBaseLibrary::DropReadAhead() {
    if (!readAhead_)
        return;
    // readAhead_ stands for the open input as well, so a call without one returns above and leaves
    // the input alone.
    readAhead_.reset();
    LibraryClose();
}

bool iTunesBaseLibrary::LibraryExists() {
    if (!LibraryFile.IsNil() && QFileInfo(LibraryFile.AbsolutePath()).isFile())
        return true;
    lastError = QStringLiteral("Unable to open iTunes Library file");
    return false;
}

void iTunesBaseLibrary::LibraryOpen() {
    libStream_ = std::make_unique<QFile>(LibraryFile.AbsolutePath());
    if (!libStream_->open(QIODevice::ReadOnly))
        InputError = QStringLiteral("Unable to open iTunes Library file: ") + libStream_->errorString();
}

// A stream that is missing or did not open counts as ended, which keeps LibraryReadLine from being
// called on it.
bool iTunesBaseLibrary::LibraryEOF() {
    return !libStream_ || !libStream_->isOpen() || libStream_->atEnd();
}

QByteArray iTunesBaseLibrary::LibraryReadLine() {
    QByteArray block = libStream_->read(kFileBlockBytes);
    // An empty block is ambiguous: at the end of the file it is normal, anywhere else it means
    // that the read failed.
    if (block.isEmpty() && !libStream_->atEnd())
        InputError = QStringLiteral("Unable to read iTunes Library file: ") + libStream_->errorString();
    return block;
}

void iTunesBaseLibrary::LibraryClose() {
    libStream_.reset();
}

int64_t iTunesBaseLibrary::ReaderPosition() {
    return reader_ ? reader_->Position() : 0;
}
