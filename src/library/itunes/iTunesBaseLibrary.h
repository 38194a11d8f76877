#pragma once
// A source read from an iTunes library in XML: the library file or the tracks dragged from
// iTunes. The reader (iTunesXmlReader) pulls its input through the virtual primitives below,
// which read LibraryFile in blocks unless a subclass supplies its own text.
#include "library/itunes/iTunesXmlReader.h"
#include "library/sources/iBaseLibrary.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QFile;

class iTunesBaseLibrary : public iBaseLibrary {
public:
    explicit iTunesBaseLibrary(LibrarySourceKind kind, QString name = {});
    ~iTunesBaseLibrary() override;

    // The whole library: false, with the parser's or the input's reason in lastError, when it
    // is malformed, cut off or cannot be read. The input is closed whatever the outcome.
    bool ParseLibrary(bool skipTracks, bool stopAtPlaylists, bool skipMasterPlaylist) override;
    // Opens the input and hands its first blocks to the parser, for a parse with every option
    // off. An input that cannot be opened or read is left for the parse to report.
    void ReadAhead() override;
    void DropReadAhead() override;

    // LibraryFile is set and is a file; otherwise lastError says it cannot be opened.
    bool LibraryExists() override;
    void LibraryOpen() override;
    bool LibraryEOF() override;
    void LibraryClose() override;
    // The next piece of the input with its line ends as they stand: a line, or a block of the
    // file. A piece that cannot be read sets InputError.
    virtual QByteArray LibraryReadLine();

    // The byte offset in the input of the item being delivered.
    int64_t ReaderPosition() override;

    // The top-level values of the last parse.
    iTunesLibraryHeader Header;

protected:
    // Why the input could not be opened or read; empty while it can.
    QString InputError;

private:
    // A reader for a parse with these options, and the input opened (InputError says when it
    // could not be).
    std::unique_ptr<iTunesXmlReader> OpenWithReader(const iTunesXmlReader::Options& options);

    std::unique_ptr<QFile> libStream_;
    iTunesXmlReader* reader_ = nullptr;
    // The reader ReadAhead started, with the input open; ParseLibrary takes it over.
    std::unique_ptr<iTunesXmlReader> readAhead_;
};
