/*
 * Feeds python3 a script that writes one library to disk in four byte layouts, wraps short XML
 * bodies into whole documents, and supplies a fixture that imports such files into the database
 * opened by the base fixture. A test puts a file in the fixtures folder, the source's LibraryFile
 * is pointed at it, ImportiTunes runs the import, and the test reads the tables back. The
 * file-writing helpers use ASSERT macros, which return only from the helper itself: after a failed
 * write the test is marked failed, but its body runs on.
 */
#pragma once
// iTunes library files for the reader's tests: one library written by python3's plistlib in
// four layouts, small libraries around a body of XML, and the iTunes source on the song
// database of the sources' tests.
#include "../sources/ScriptedSource.h"
#include "library/itunes/iTunesFileReadLibrary.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace itunestest {

// The four layouts of one library: "itunes" (tab-indented, "&#38;" entities, as iTunes writes
// it), "sorted" (every dictionary's keys in sorted order: the playlists before the tracks),
// "crlf" (the iTunes layout with CR LF line ends) and "oneline" (no line end at all; a line
// break inside a value written "&#10;").
inline constexpr const char* kLayouts[] = {"itunes", "sorted", "crlf", "oneline"};

inline constexpr const char* kLibraryWriter = R"py(
import datetime, plistlib, re, sys

folder = sys.argv[1]

def track(number, **values):
    entry = {"Track ID": number}
    entry.update(values)
    return entry

tracks = [
    track(101, Name="Rock & Roll <Live>", Artist="The Stones", Composer="Jagger/Richards",
          Album="Caf\u00e9 Tacvba", Grouping="Peak", Genre="Rock", Kind="MPEG audio file",
          Size=8123456, **{"Total Time": 245000, "Start Time": 1500, "Track Number": 3,
          "Track Count": 12, "Year": 1999, "BPM": 128, "Date Added": datetime.datetime(2020, 5, 1, 10, 0, 0),
          "Volume Adjustment": -20, "Comments": "Peak time\nsecond line\n\tthird", "Rating": 80,
          "Persistent ID": "0A1B2C3D4E5F6071", "Track Type": "File",
          "Location": "file:///home/dj/Music/Rock%20&%20Roll.mp3", "File Folder Count": 5}),
    track(102, Name='Quote "this" & \'that\'', Artist="Video Artist", Kind="MPEG-4 video file",
          **{"Total Time": 180000, "Has Video": True, "Persistent ID": "1111222233334444",
             "Location": "file:///home/dj/Movies/clip.m4v"}),
    track(103, Name="No video", **{"Has Video": False, "Track Number": 4294967296, "Year": 2001,
          "Persistent ID": "5555666677778888", "Location": "file:///home/dj/Music/novideo.mp3"}),
    track(104, Name="\u6771\u4eac Nights", Artist="Sigur R\u00f3s", BPM=99.5,
          **{"Persistent ID": "9999AAAABBBBCCCC", "Location": "file:///home/dj/Music/tokyo.mp3"}),
    # Recognised keys after the location.
    track(105, Name="Late keys", **{"Persistent ID": "DDDDEEEEFFFF0000",
          "Location": "file:///home/dj/Music/late.mp3", "Rating": 100, "Genre": "House",
          "Comments": "after location"}),
]

def playlist(name, number, persistent, items=None, **values):
    entry = {"Name": name}
    entry.update(values)
    entry["Playlist ID"] = number
    entry["Playlist Persistent ID"] = persistent
    if items is not None:
        entry["Playlist Items"] = [{"Track ID": item} for item in items]
    return entry

everything = [t["Track ID"] for t in tracks]
playlists = [
    playlist("Library", 200, "A000000000000001", everything, Master=True, Visible=False, **{"All Items": True}),
    playlist("Music", 201, "A000000000000002", [101, 103, 104, 105], Music=True,
             **{"Distinguished Kind": 4, "All Items": True}),
    playlist("Sets", 202, "A000000000000003", None, Folder=True, **{"All Items": True}),
    playlist("Friday & Saturday", 203, "A000000000000004", [105, 101, 103, 101],
             **{"Parent Persistent ID": "A000000000000003", "All Items": True}),
    playlist("Top Rated", 204, "A000000000000005", [101, 105],
             **{"Smart Info": bytes(range(40)), "Smart Criteria": bytes(range(60)), "All Items": True}),
    playlist("No items key", 205, "A000000000000006"),
    playlist("Empty items", 206, "A000000000000007", []),
    playlist("Not master", 207, "A000000000000008", [102], Master=False, **{"All Items": False}),
]

library = {
    "Major Version": 1, "Minor Version": 1, "Date": datetime.datetime(2024, 3, 1, 12, 0, 0),
    "Application Version": "12.9.4.102", "Features": 5, "Show Content Ratings": True,
    "Music Folder": "file:///home/dj/Music/iTunes/iTunes%20Media/",
    "Library Persistent ID": "0123456789ABCDEF",
    "Tracks": {str(t["Track ID"]): t for t in tracks},
    "Playlists": playlists,
}

def write(name, data):
    with open(folder + "/" + name + ".xml", "wb") as out:
        out.write(data)

itunes = plistlib.dumps(library, sort_keys=False)
itunes = itunes.replace(b"&amp;", b"&#38;").replace(b"&lt;", b"&#60;").replace(b"&gt;", b"&#62;")
write("itunes", itunes)
write("sorted", plistlib.dumps(library, sort_keys=True))
write("crlf", itunes.replace(b"\n", b"\r\n"))
oneline = re.sub(rb"<string>([^<]*)</string>",
                 lambda m: b"<string>" + m.group(1).replace(b"\n", b"&#10;") + b"</string>", itunes)
oneline = re.sub(rb"<data>\s*([^<]*?)\s*</data>", lambda m: b"<data>" + re.sub(rb"\s", b"", m.group(1)) + b"</data>", oneline)
oneline = re.sub(rb">\s+<", b"><", oneline).strip()
assert b"\n" not in oneline
write("oneline", oneline)
)py";

// Writes the four layouts into `folder` as "<layout>.xml".
inline void WriteLibraryLayouts(const QString& folder) {
    // The "-" argument makes python3 read its program from standard input, and the folder after it
    // becomes sys.argv[1] in the script.
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-"), folder});
    ASSERT_TRUE(python.waitForStarted()) << "python3 is needed for the fixtures";
    python.write(kLibraryWriter);
    // Python waits for the end of its input before it runs the program, so without this the wait
    // below would run into its one-minute limit.
    python.closeWriteChannel();
    ASSERT_TRUE(python.waitForFinished(60000));
    // An uncaught Python exception, the script's own assert included, ends with a non-zero code,
    // and the traceback on standard error goes into the failure message.
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
}

// A library in the iTunes layout around `body`, the top-level dictionary's contents.
inline QByteArray PlistDocument(const QByteArray& body) {
    // `body` goes in unescaped, so it must already be well-formed key and value elements with its
    // entities written out. An empty body gives an empty dictionary.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n" +
           body + "</dict>\n</plist>\n";
}

// The folder must exist, because opening a QFile creates no directories. An existing file is
// replaced. The size comparison catches a short write as well as the -1 of a failed one, and the
// file is closed when `file` goes out of scope.
inline void WriteFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(content), content.size());
}

// The iTunes library file source on the sources' test database, and what it hears.
class RecordingiTunesSource : public iTunesFileReadLibrary {
public:
    // Nothing here sets it back to zero, so it adds up over several imports by the same object.
    int masterPlaylistsSkipped = 0;
    void FinishedSkippingMasterPlaylist() override { ++masterPlaylistsSkipped; }
};

class iTunesSourceTest : public sourcestest::SourcesTest {
protected:
    void SetUp() override {
        SourcesTest::SetUp();
        // This setting is static and an import fills it, so without the clearing an ID from an
        // earlier test in the same process would still be there.
        ModPrefs::PrefsSongLibraryiTunesLibraryPersistentID.clear();
        itunes = std::make_shared<RecordingiTunesSource>();
        itunes->SetSongDatabase(opened.database);
    }
    void TearDown() override {
        // The source was given the base fixture's database, so the fixture lets go of it before
        // the base tears that down; SetUp goes the other way round.
        itunes.reset();
        SourcesTest::TearDown();
    }

    QString FilePath(const QString& name) const { return path("fixtures") + QLatin1Char('/') + name; }
    // Makes `name` the library file, with `content`.
    void UseLibrary(const QString& name, const QByteArray& content) {
        // mkpath also succeeds when the folder is already there, so a test can call UseLibrary
        // repeatedly; a later call with the same name overwrites the file.
        QDir().mkpath(path("fixtures"));
        WriteFile(FilePath(name), content);
        itunes->LibraryFile = FolderItem(FilePath(name));
    }
    // The outcome is returned unchecked: callers look at importFailed and take the reason from the
    // source's lastError.
    ImportOutcome ImportiTunes(ImportCaller whereFrom = ImportCaller::MenuReimport) {
        return itunes->UpdateFromFile(whereFrom, false);
    }

    std::shared_ptr<RecordingiTunesSource> itunes;
};

} // namespace itunestest
