#pragma once
// The beat tracker's store of marks (onsets or beats), in position order. Out-of-range
// reads answer -1 (positions, distances, indexes) or -1.0 (energies) and change nothing.
#include "Ambiro/beattracker/CBeatMarksIf.h"

#include <vector>

class CBeatMarks : public CBeatMarksIf {
public:
    int Reset() override;
    // Keeps the last n marks, moved to the front; kBeatErrorInvalidArgument unless 0 <= n <= count.
    int FlushMarks(int n) override;
    int GenerateInitialBuffers(int n) override;
    // Hands out the array (the store keeps it) and returns its capacity in entries.
    int GetMarkBuffer(stBeatInfoEntry*& entries) override;
    int GetNumOfMarks() const override { return count_; }
    float GetTransitionEnergy(int i) const override;
    int GetLastMark() const override;
    int RemoveLastMark() override;
    int AddMark(int position, float energy) override;
    int AddMark(int position, float energy, float tempo, float score) override;
    int GetMark(int i) const override;
    int SetTransitionEnergy(int i, float energy) override;
    int SetTransitionThreshold(float threshold) override;
    int PutBuffers(const stBeatInfoEntry* source, int n) override;

    // Position of mark i + 1 minus that of mark i; -1 when either is missing.
    int GetDist(int i) const;
    // The mark closest to `position`, scanning forward from `start` and stopping at the
    // first rise in distance; -1 when there is nothing after `start` or `position` lies
    // at or beyond the last mark. A negative start scans from the first mark.
    int GetClosestMarkIdx(int start, int position) const;
    // Writes a mark at `index` (0 .. count), moving the later ones up;
    // kBeatErrorInvalidArgument for any other index.
    int InsertMark(int index, int position, float energy, float tempo, float score);
    const stBeatInfoEntry& Entry(int i) const { return entries_[i]; }

private:
    bool Valid(int i) const { return i >= 0 && i < count_; }
    // Makes room for one more entry; false when the memory is not there.
    bool Grow();

    int capacity_ = 0;
    int count_ = 0;
    std::vector<stBeatInfoEntry> entries_; // capacity_ entries
    bool allocated_ = false;
};
