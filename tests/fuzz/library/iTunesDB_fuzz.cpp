// libFuzzer target: an iTunesDB comes from a device, so any bytes must read as a library or end
// with a reason, without a crash, a hang, undefined behaviour or an allocation that the bytes
// left do not justify. The first byte chooses what the parse skips.
#include "FuzzSeeds.h"
#include "library/ipod/iPodBaseLibrary.h"
#include "library/ipod/writer/iTunesDBWriter.h"
#include "support/FuzzFolder.h"

#include <QFile>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// An iTunesDB in memory, read as iPodFileReadLibrary reads its file: a short read or a move
// out of the bytes is an input error.
class MemoryiPod : public iPodBaseLibrary {
public:
    explicit MemoryiPod(QByteArray bytes)
        : iPodBaseLibrary(LibrarySourceKind::iPod), bytes_(std::move(bytes)) {}

    bool LibraryExists() override { return true; }
    QByteArray LibraryReadString(int64_t count) override {
        const int64_t available = std::clamp<int64_t>(count, 0, LibraryBytesLeft());
        const QByteArray piece = bytes_.mid(qsizetype(position_), qsizetype(available));
        position_ += available;
        if (available != count)
            InputError = QStringLiteral("short read");
        return piece;
    }
    int32_t LibraryReadInteger() override {
        const QByteArray piece = LibraryReadString(4);
        if (piece.size() != 4)
            return 0;
        return int32_t(uint32_t(uint8_t(piece[0])) | uint32_t(uint8_t(piece[1])) << 8 |
                       uint32_t(uint8_t(piece[2])) << 16 | uint32_t(uint8_t(piece[3])) << 24);
    }
    void LibraryMovePosition(int64_t delta) override {
        if (delta < -position_ || delta > LibraryBytesLeft()) {
            InputError = QStringLiteral("move out of the file");
            return;
        }
        position_ += delta;
    }
    int64_t LibraryBytesLeft() override { return bytes_.size() - position_; }
    int64_t LibraryPosition() override { return position_; }
    // The base ones keep the ID in the song database, which this source has not.
    void SetLibraryPersistentID(const QString&) override {}
    QString GetLibraryPersistentID() override { return {}; }

private:
    QByteArray bytes_;
    int64_t position_ = 0;
};

} // namespace

// Databases written by libgpod, as an iPod's own software writes them: tracks with every
// field, the master playlist, a podcast, a smart and a plain playlist.
std::vector<std::string> FuzzSeeds() {
    using namespace ipodwriter;
    GivenTrack first{"0A1B2C3D4E5F6071",
                     80,
                     245000,
                     3,
                     12,
                     1999,
                     -20,
                     1500,
                     128,
                     ":iPod_Control:Music:F00:ABCD.mp3",
                     "Rock & Roll",
                     "Caf\u00e9",
                     "Album",
                     "Rock",
                     "MPEG audio file",
                     "line\nnext",
                     "Composer",
                     "Peak"};
    GivenTrack second{"1111222233334444",
                      0,
                      180000,
                      0,
                      0,
                      0,
                      0,
                      0,
                      0,
                      ":iPod_Control:Music:F01:EFGH.m4v",
                      "\u6771\u4eac",
                      "",
                      "",
                      "",
                      "MPEG-4 video file",
                      "",
                      "",
                      ""};
    const std::vector<GivenPlaylist> playlists = {
        {"master", "AAAABBBBCCCCDDDD", "iPod", {0, 1}},
        {"podcast", "1234123412341234", "Podcasts", {}},
        {"smart", "5678567856785678", "Smart", {1}},
        {"plain", "9999999999999999", "Set", {1, 0}},
    };
    std::vector<std::string> seeds;
    for (const auto& [tracks, lists] : {std::pair{std::vector{first, second}, playlists},
                                        std::pair{std::vector{first}, std::vector<GivenPlaylist>{}}}) {
        const QString file = FuzzFolder() + QStringLiteral("/iTunesDB");
        QString error;
        WriteiTunesDB(QStringLiteral(QUENDAL_IPOD_DB_WRITER), file, QStringLiteral("FEDCBA9876543210"),
                      tracks, lists, error);
        QFile written(file);
        if (!error.isEmpty() || !written.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "Cannot write the iTunesDB seed: %s\n", qUtf8Printable(error));
            std::exit(1);
        }
        seeds.push_back('\0' + written.readAll().toStdString());
    }
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    MemoryiPod iPod(QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)));
    if (!iPod.ParseLibrary(data[0] & 1, data[0] & 2, data[0] & 4))
        (void)iPod.lastError;
    return 0;
}
