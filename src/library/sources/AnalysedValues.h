#pragma once
// What the decks analysed and stored in the song database (BPM, auto gain, start point),
// kept across a re-import: the sources rarely carry these values, and nothing writes them
// back to the source on Linux, so emptying Tracks would lose them. Kept by persistent ID,
// only where a value is known, in a temporary table of the import's transaction (a rollback
// drops it with the rest); given back to the tracks of the same persistent ID for which the
// source gave none (BPM <= 0, AutoGain < 0, StartPoint < 0). A value from the source wins.
class iDatabase;

namespace AnalysedValues {

// Before Tracks is emptied, inside the import's transaction. Takes the kernel lock.
void Keep(iDatabase& database);
// After the parse, before the commit; drops what was kept. Takes the kernel lock.
void Restore(iDatabase& database);

} // namespace AnalysedValues
