/*
 * Keeps the marks in one vector whose first count_ entries are live, while capacity_ follows the
 * vector's size. Both AddMark forms end in InsertMark, which asks Grow for a free slot, shifts the
 * later entries up and writes the new one. Positions are not compared with their neighbours, so
 * callers must add marks in order for GetDist and GetClosestMarkIdx to give useful answers.
 */
#include "Ambiro/beattracker/CBeatMarks.h"

#include <algorithm>
#include <cstdlib>
#include <new>

int CBeatMarks::Reset() {
    std::fill(entries_.begin(), entries_.end(), stBeatInfoEntry{});
    count_ = 0;
    return kBeatNoError;
}

int CBeatMarks::FlushMarks(int n) {
    // The count comes from the caller: a larger one would copy from before the array.
    if (n < 0 || n > count_)
        return kBeatErrorInvalidArgument;
    // With count_ 5 and n 2, entries 3 and 4 move to slots 0 and 1. A forward copy suits this
    // because the target never lies after the source.
    std::copy(entries_.begin() + (count_ - n), entries_.begin() + count_, entries_.begin());
    count_ = n;
    return kBeatNoError;
}

int CBeatMarks::GenerateInitialBuffers(int n) {
    if (allocated_)
        return kBeatErrorNotReady;
    if (n < 0)
        return kBeatErrorInvalidArgument;
    try {
        entries_.resize(n);
    } catch (const std::bad_alloc&) {
        return kBeatErrorMemory;
    }
    capacity_ = n;
    allocated_ = true;
    return kBeatNoError;
}

int CBeatMarks::GetMarkBuffer(stBeatInfoEntry*& entries) {
    entries = entries_.data();
    return capacity_;
}

float CBeatMarks::GetTransitionEnergy(int i) const {
    return Valid(i) ? entries_[i].transitionEnergy : -1.0f;
}

int CBeatMarks::GetLastMark() const {
    return count_ > 0 ? entries_[count_ - 1].position : -1;
}

int CBeatMarks::RemoveLastMark() {
    if (count_ >= 1)
        --count_;
    return kBeatNoError;
}

bool CBeatMarks::Grow() {
    if (count_ < capacity_)
        return true;
    try {
        // Resizing may move the array, so a pointer obtained from GetMarkBuffer has to be fetched
        // again after a mark is added.
        entries_.resize(count_ + 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    capacity_ = count_ + 1;
    return true;
}

int CBeatMarks::AddMark(int position, float energy) {
    return AddMark(position, energy, 0.0f, 0.0f);
}

int CBeatMarks::AddMark(int position, float energy, float tempo, float score) {
    return InsertMark(count_, position, energy, tempo, score);
}

int CBeatMarks::InsertMark(int index, int position, float energy, float tempo, float score) {
    if (index < 0 || index > count_)
        return kBeatErrorInvalidArgument;
    if (!Grow())
        return kBeatErrorMemory;
    // Copies from the end down because the two ranges overlap; Grow has already made sure that
    // slot count_ exists.
    std::copy_backward(entries_.begin() + index, entries_.begin() + count_, entries_.begin() + count_ + 1);
    entries_[index] = {position, energy, tempo, score};
    ++count_;
    return kBeatNoError;
}

int CBeatMarks::GetMark(int i) const {
    return Valid(i) ? entries_[i].position : -1;
}

int CBeatMarks::GetDist(int i) const {
    if (i < 0 || i >= count_ - 1)
        return -1;
    return entries_[i + 1].position - entries_[i].position;
}

int CBeatMarks::SetTransitionEnergy(int i, float energy) {
    if (!Valid(i))
        return kBeatErrorInvalidArgument;
    entries_[i].transitionEnergy = energy;
    return kBeatNoError;
}

int CBeatMarks::SetTransitionThreshold(float) {
    return kBeatNoError;
}

int CBeatMarks::GetClosestMarkIdx(int start, int position) const {
    start = std::max(start, 0);
    if (start >= count_ - 1)
        return -1;
    // Distances in 64 bits: a position far from the marks must not overflow.
    auto distance = [&](int i) { return std::llabs(int64_t(entries_[i].position) - position); };
    if (distance(start) < distance(start + 1))
        return start;
    int64_t e = distance(start + 1);
    // With marks at 100, 200 and 320, start 0 and position 210, the distances run 110, 10, 110;
    // the rise at the third returns index 1. Equal distances are no rise, so a tie goes to the
    // later mark.
    for (int i = start + 2; i < count_; ++i) {
        const int64_t next = distance(i);
        if (e < next)
            return i - 1;
        e = next;
    }
    // No rise up to the last mark: a later mark might still lie closer.
    return position >= entries_[count_ - 1].position ? -1 : count_ - 1;
}

int CBeatMarks::PutBuffers(const stBeatInfoEntry* source, int n) {
    if (n < 0 || (n > 0 && !source))
        return kBeatErrorInvalidArgument;
    int capacity = capacity_;
    // Until the store counts as allocated, a capacity reached by adding marks must equal n
    // exactly. Afterwards it grows to n when smaller and otherwise keeps its capacity.
    if (!allocated_) {
        if (capacity == 0)
            capacity = n;
        else if (n != capacity)
            return kBeatErrorInvalidArgument;
    } else if (capacity < n) {
        capacity = n;
    }
    try {
        entries_.resize(capacity);
    } catch (const std::bad_alloc&) {
        return kBeatErrorMemory;
    }
    capacity_ = capacity;
    std::copy_n(source, n, entries_.begin());
    allocated_ = true;
    count_ = n;
    return kBeatNoError;
}
