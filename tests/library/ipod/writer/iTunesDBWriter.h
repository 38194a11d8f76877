#pragma once
// Drives the iTunesDB writer (ipod_db_writer, libgpod) for the tests and the benchmark: what
// libgpod is given, and the track IDs it chose.
#include <QByteArrayList>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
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
// nothing with `error` set. The writer is started with posix_spawn, whose child runs only
// libc's own code until it runs the writer. (QProcess starts a child with a vfork-like clone that
// calls libc through ThreadSanitizer's interceptors inside this process's memory: afterwards
// ThreadSanitizer missed the calling thread's locks and reported races behind them.)
inline std::vector<int> WriteiTunesDB(const QString& writer, const QString& file, const QString& libraryID,
                                      const std::vector<GivenTrack>& tracks,
                                      const std::vector<GivenPlaylist>& playlists, QString& error) {
    QTemporaryDir streams;
    const QByteArray input = streams.filePath(QStringLiteral("description")).toLocal8Bit();
    const QByteArray output = streams.filePath(QStringLiteral("ids")).toLocal8Bit();
    const QByteArray errors = streams.filePath(QStringLiteral("errors")).toLocal8Bit();
    QFile description(QString::fromLocal8Bit(input));
    if (!streams.isValid() || !description.open(QIODevice::WriteOnly) ||
        description.write(Description(libraryID, tracks, playlists)) < 0) {
        error = QStringLiteral("the writer's description could not be written");
        return {};
    }
    description.close();

    QByteArray program = writer.toLocal8Bit();
    QByteArray target = file.toLocal8Bit();
    char* arguments[] = {program.data(), target.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input.constData(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.constData(), O_WRONLY | O_CREAT, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.constData(), O_WRONLY | O_CREAT, 0600);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.constData(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        error = QStringLiteral("the iTunesDB writer did not start: ") + writer;
        return {};
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const auto contents = [](const QByteArray& path) {
        QFile stream(QString::fromLocal8Bit(path));
        return stream.open(QIODevice::ReadOnly) ? stream.readAll() : QByteArray();
    };
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = QString::fromUtf8(contents(errors));
        if (error.isEmpty())
            error = QStringLiteral("the iTunesDB writer failed");
        return {};
    }
    std::vector<int> ids;
    for (const QByteArray& line : contents(output).split('\n')) {
        if (!line.isEmpty())
            ids.push_back(line.toInt());
    }
    if (ids.size() != tracks.size())
        error = QStringLiteral("the writer gave %1 IDs for %2 tracks").arg(ids.size()).arg(tracks.size());
    return ids;
}

} // namespace ipodwriter
