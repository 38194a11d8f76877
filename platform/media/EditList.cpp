#include "media/EditList.h"

#include <algorithm>

namespace platform::media {

EditList::EditList(const std::vector<Segment>& segments) {
    for (const auto& segment : segments)
        append(segment);
}

EditList Silence(int64_t frames) {
    return EditList({Segment{frames, nullptr, 0}});
}

void EditList::append(const Segment& segment) {
    if (segment.frames <= 0)
        return;
    if (!segments_.empty()) {
        // Joining neighbours that continue each other keeps lists short when a stretch
        // is cut and put back.
        Segment& last = segments_.back();
        const bool bothSilent = !last.source && !segment.source;
        const bool continues = last.source && last.source == segment.source &&
                               last.sourceFrame + last.frames == segment.sourceFrame;
        if (bothSilent || continues) {
            last.frames += segment.frames;
            frames_ += segment.frames;
            return;
        }
    }
    segments_.push_back(segment);
    starts_.push_back(frames_);
    frames_ += segment.frames;
}

void EditList::appendSlice(int64_t start, int64_t count, const EditList& from) {
    const int64_t end = std::min(start + count, from.frames_);
    for (size_t i = 0; i < from.segments_.size() && start < end; ++i) {
        const Segment& segment = from.segments_[i];
        const int64_t segmentStart = from.starts_[i];
        const int64_t segmentEnd = segmentStart + segment.frames;
        if (segmentEnd <= start)
            continue;
        const int64_t pieceEnd = std::min(segmentEnd, end);
        const int64_t offset = start - segmentStart;
        append({pieceEnd - start, segment.source, segment.source ? segment.sourceFrame + offset : 0});
        start = pieceEnd;
    }
}

EditList EditList::slice(int64_t start, int64_t count) const {
    EditList result;
    result.appendSlice(std::max<int64_t>(start, 0), count, *this);
    return result;
}

EditList EditList::inserted(int64_t at, const EditList& piece) const {
    EditList result;
    const int64_t split = std::clamp<int64_t>(at, 0, frames_);
    result.appendSlice(0, split, *this);
    if (at > frames_)
        result.append({at - frames_, nullptr, 0});
    result.appendSlice(0, piece.frames_, piece);
    result.appendSlice(split, frames_ - split, *this);
    return result;
}

template <typename Piece>
void EditList::forEachPiece(int64_t start, int64_t count, Piece piece) const {
    int64_t done = 0;
    // The segment holding `start`: the last one that begins at or before it.
    auto it = std::upper_bound(starts_.begin(), starts_.end(), start);
    size_t index = it == starts_.begin() ? 0 : size_t(it - starts_.begin()) - 1;
    while (done < count) {
        const int64_t position = start + done;
        // A read that starts past the end finds the last segment: it is not inside it.
        const bool inside = position >= 0 && index < segments_.size() && position >= starts_[index] &&
                            position < starts_[index] + segments_[index].frames;
        int64_t run = count - done;
        const Segment* segment = nullptr;
        if (position < 0) {
            run = std::min(run, -position);
        } else if (inside) {
            segment = &segments_[index];
            run = std::min(run, starts_[index] + segment->frames - position);
        }
        const int64_t sourceFrame = segment ? segment->sourceFrame + (position - starts_[index]) : 0;
        piece(segment && segment->source ? segment->source.get() : nullptr, sourceFrame, run, done);
        done += run;
        if (inside)
            ++index;
    }
}

namespace {

constexpr int32_t kMaxReadChannels = 64;

// out[c] + offset for every channel, into `shifted`.
float* const* Shifted(float* const* out, int32_t channels, int64_t offset, float** shifted) {
    for (int32_t c = 0; c < channels; ++c)
        shifted[c] = out[c] + offset;
    return shifted;
}

void Silent(float* const* out, int32_t channels, int64_t offset, int64_t run) {
    for (int32_t c = 0; c < channels; ++c)
        std::fill(out[c] + offset, out[c] + offset + run, 0.0f);
}

} // namespace

void EditList::read(int64_t start, int64_t count, int32_t channels, float* const* out) const noexcept {
    channels = std::min(channels, kMaxReadChannels);
    forEachPiece(start, count, [&](const SoundSource* source, int64_t from, int64_t run, int64_t offset) {
        float* shifted[kMaxReadChannels];
        if (source)
            source->read(from, run, channels, Shifted(out, channels, offset, shifted));
        else
            Silent(out, channels, offset, run);
    });
}

bool EditList::readWaiting(int64_t start, int64_t count, int32_t channels, float* const* out,
                           const std::atomic<bool>* cancel) const {
    channels = std::min(channels, kMaxReadChannels);
    bool complete = true;
    forEachPiece(start, count, [&](const SoundSource* source, int64_t from, int64_t run, int64_t offset) {
        float* shifted[kMaxReadChannels];
        if (source)
            complete =
                source->readWaiting(from, run, channels, Shifted(out, channels, offset, shifted), cancel) &&
                complete;
        else
            Silent(out, channels, offset, run);
    });
    return complete;
}

void EditList::prefetch(int64_t start) const {
    // The segment under `start` is what a reader starting there needs first.
    forEachPiece(start, 1, [](const SoundSource* source, int64_t from, int64_t, int64_t) {
        if (source)
            source->prefetch(from);
    });
}

} // namespace platform::media
