/*
 * Serves small reads and short moves from one block in memory to spare file accesses. The file
 * itself stands at blockStart_ + end_ and the caller at blockStart_ + at_, and each method has to
 * keep both true.
 */
#include "library/ipod/BlockReader.h"

#include <algorithm>
#include <cstring>

BlockReader::BlockReader(const QString& path) : file_(path) {}

bool BlockReader::Open() {
    // The blocks are this reader's own: the file's buffer would copy every byte once more.
    return file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

int64_t BlockReader::Read(char* into, int64_t count) {
    int64_t done = 0;
    while (done < count) {
        if (at_ == end_) {
            // A read larger than a block goes straight into its destination.
            if (count - done >= kBlockBytes) {
                LeaveBlock();
                const int64_t read = file_.read(into + done, count - done);
                if (read <= 0)
                    break;
                blockStart_ += read;
                done += read;
                continue;
            }
            if (!Fill())
                break;
        }
        // With 5 bytes left and 12 wanted, this takes 5 and the next round refills.
        const qsizetype taken = qsizetype(std::min<int64_t>(end_ - at_, count - done));
        std::memcpy(into + done, block_.constData() + at_, size_t(taken));
        at_ += taken;
        done += taken;
    }
    // Less than count means the file ended or a read failed.
    return done;
}

bool BlockReader::Move(int64_t delta) {
    const int64_t target = Position() + delta;
    // The block's end counts as inside: at_ then equals end_ and the next Read carries on without
    // a seek.
    if (target >= blockStart_ && target <= blockStart_ + end_) {
        at_ = qsizetype(target - blockStart_);
        return true;
    }
    if (target < 0 || !file_.seek(target))
        return false;
    blockStart_ = target;
    at_ = end_ = 0;
    return true;
}

void BlockReader::LeaveBlock() {
    // Called when the block is used up, so the caller's position does not change.
    blockStart_ += end_;
    at_ = end_ = 0;
}

bool BlockReader::Fill() {
    block_.resize(kBlockBytes);
    LeaveBlock();
    const int64_t read = file_.read(block_.data(), kBlockBytes);
    if (read <= 0)
        return false;
    end_ = qsizetype(read);
    return true;
}
