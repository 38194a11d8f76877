#pragma once
// Drives the iTunesDB writer (ipod_db_writer, libgpod) for the tests and the benchmark: what
// libgpod is given, and the track IDs it chose.
#include <QByteArrayList>
#include <QProcess>
#include <QString>
#include <vector>

namespace ipodwriter {

// A track as libgpod is given it.
struct GivenTrack {
    QString persistentID; // hexadecimal
    int rating = 0;       // 0..255
    int lengthMs = 0;
    int number = 0;
    int count = 0;
    int year = 0;
    int volume = 0;
    int startMs = 0;
    int bpm = 0;
    QString location; // ":" between the names
    QString title, artist, album, genre, kind, comments, composer, grouping;
};

// A playlist as libgpod is given it: kind "master", "podcast", "smart" or "plain"; its tracks
// by their index among the given tracks.
struct GivenPlaylist {
    QString kind;
    QString persistentID;
    QString name;
    std::vector<int> tracks;
};

inline QByteArray Escaped(const QString& text) {
    QByteArray bytes = text.toUtf8();
    bytes.replace("\\", "\\\\").replace("\n", "\\n").replace("\r", "\\r").replace("\t", "\\t");
    return bytes;
}

// The writer's description, one item a line.
inline QByteArray Description(const QString& libraryID, const std::vector<GivenTrack>& tracks,
                              const std::vector<GivenPlaylist>& playlists) {
    QByteArray text = "D\t" + libraryID.toLatin1() + '\n';
    for (const GivenTrack& t : tracks) {
        QByteArrayList fields{"T", t.persistentID.toLatin1()};
        for (const int value : {t.rating, t.lengthMs, t.number, t.count, t.year, t.volume, t.startMs, t.bpm})
            fields << QByteArray::number(value);
        for (const QString* value : {&t.location, &t.title, &t.artist, &t.album, &t.genre, &t.kind,
                                     &t.comments, &t.composer, &t.grouping})
            fields << Escaped(*value);
        text += fields.join('\t') + '\n';
    }
    for (const GivenPlaylist& p : playlists) {
        QByteArrayList members;
        for (const int index : p.tracks)
            members << QByteArray::number(index);
        text += "P\t" + p.kind.toLatin1() + '\t' + p.persistentID.toLatin1() + '\t' + Escaped(p.name) + '\t' +
                members.join(',') + '\n';
    }
    return text;
}

// Writes `file` with the writer at `writer`; answers the track ID libgpod gave each track, or
// nothing with `error` set.
inline std::vector<int> WriteiTunesDB(const QString& writer, const QString& file, const QString& libraryID,
                                      const std::vector<GivenTrack>& tracks,
                                      const std::vector<GivenPlaylist>& playlists, QString& error) {
    QProcess process;
    process.start(writer, {file});
    if (!process.waitForStarted()) {
        error = QStringLiteral("the iTunesDB writer did not start: ") + writer;
        return {};
    }
    process.write(Description(libraryID, tracks, playlists));
    process.closeWriteChannel();
    if (!process.waitForFinished(300000) || process.exitCode() != 0) {
        error = QString::fromUtf8(process.readAllStandardError());
        return {};
    }
    std::vector<int> ids;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        if (!line.isEmpty())
            ids.push_back(line.toInt());
    }
    if (ids.size() != tracks.size())
        error = QStringLiteral("the writer gave %1 IDs for %2 tracks").arg(ids.size()).arg(tracks.size());
    return ids;
}

} // namespace ipodwriter
