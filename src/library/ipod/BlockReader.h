#pragma once
// A file read forwards in large blocks for a reader that takes a few bytes at a time: one
// system call per block rather than one per read. Positions are 64-bit.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>

class BlockReader {
public:
    explicit BlockReader(const QString& path);

    // False, with the reason in ErrorString, when the file cannot be opened.
    bool Open();
    QString ErrorString() const { return file_.errorString(); }
    int64_t Size() const { return file_.size(); }
    // Bytes from the start of the file.
    int64_t Position() const { return blockStart_ + at_; }
    // Up to `count` bytes into `into`, answering how many: fewer at the end or on a failure.
    int64_t Read(char* into, int64_t count);
    // Moves by `delta` bytes from the position; false when the file cannot go there.
    bool Move(int64_t delta);

private:
    // The next block from the file's position; false when there is none.
    bool Fill();
    // Empties the block, the position kept: the file stands where the next block begins.
    void LeaveBlock();

    static constexpr qsizetype kBlockBytes = 256 * 1024;
    QFile file_;
    QByteArray block_;
    // The file position of the block's first byte; the file stands at the block's end.
    int64_t blockStart_ = 0;
    qsizetype at_ = 0;
    qsizetype end_ = 0;
};
