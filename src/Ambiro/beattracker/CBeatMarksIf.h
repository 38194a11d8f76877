/*
 * Declares the calls through which onsets and beats are appended, read by index, trimmed and
 * exchanged as whole arrays, leaving storage and index checks to the implementing class.
 */
#pragma once
// The mark store's interface: a growable array of marks kept in position order by its users.
#include "Ambiro/beattracker/BeatTrackerTypes.h"

class CBeatMarksIf {
public:
    // Virtual, so that deleting a store through this interface also runs the implementing class's
    // destructor.
    virtual ~CBeatMarksIf() = default;

    virtual int Reset() = 0;
    virtual int FlushMarks(int n) = 0;
    virtual int GenerateInitialBuffers(int n) = 0;
    virtual int GetMarkBuffer(stBeatInfoEntry*& entries) = 0;
    virtual int GetNumOfMarks() const = 0;
    virtual float GetTransitionEnergy(int i) const = 0;
    virtual int GetLastMark() const = 0;
    virtual int RemoveLastMark() = 0;
    virtual int AddMark(int position, float energy) = 0;
    virtual int AddMark(int position, float energy, float tempo, float score) = 0;
    virtual int GetMark(int i) const = 0;
    virtual int SetTransitionEnergy(int i, float energy) = 0;
    virtual int SetTransitionThreshold(float threshold) = 0;
    virtual int PutBuffers(const stBeatInfoEntry* source, int n) = 0;
};
