/*
 * Carries analysed track values over a re-import by copying them to a temporary table and merging
 * them back. Keep has to run first on the same connection, since Restore reads and then drops the
 * table it made. Each holds the kernel lock across all its statements.
 */
#include "library/sources/AnalysedValues.h"

#include "library/database/KernelLockHolder.h"
#include "library/database/ModV4CC.h"
#include "library/database/iDatabase.h"

namespace AnalysedValues {

namespace {

void Execute(iDatabase& database, const char* sql) {
    database.SQLExecute(ModV4CC::NSStr(QLatin1String(sql)));
}

} // namespace

void Keep(iDatabase& database) {
    const KernelLockHolder lock;
    Execute(database, "DROP TABLE IF EXISTS temp.KeptAnalysis");
    Execute(database,
            "CREATE TEMP TABLE KeptAnalysis AS SELECT PersistentID, BPM, AutoGain, StartPoint FROM Tracks "
            "WHERE PersistentID <> '' AND (BPM > 0 OR AutoGain >= 0 OR StartPoint >= 0)");
}

void Restore(iDatabase& database) {
    // Each column is settled on its own: a track imported with BPM 0 and AutoGain 5, kept as
    // 128000 and 7, gets the 128000 but stays at 5. The closing OR conditions leave alone the rows
    // that would gain nothing.
    const KernelLockHolder lock;
    // Persistent IDs compare byte for byte, as the deck finds its tracks.
    Execute(database,
            "UPDATE Tracks SET "
            "BPM = CASE WHEN Tracks.BPM <= 0 AND Kept.BPM > 0 THEN Kept.BPM ELSE Tracks.BPM END, "
            "AutoGain = CASE WHEN Tracks.AutoGain < 0 AND Kept.AutoGain >= 0 THEN Kept.AutoGain "
            "ELSE Tracks.AutoGain END, "
            "StartPoint = CASE WHEN Tracks.StartPoint < 0 AND Kept.StartPoint >= 0 THEN Kept.StartPoint "
            "ELSE Tracks.StartPoint END "
            "FROM temp.KeptAnalysis AS Kept WHERE Kept.PersistentID = Tracks.PersistentID COLLATE BINARY "
            "AND ((Tracks.BPM <= 0 AND Kept.BPM > 0) OR (Tracks.AutoGain < 0 AND Kept.AutoGain >= 0) "
            "OR (Tracks.StartPoint < 0 AND Kept.StartPoint >= 0))");
    Execute(database, "DROP TABLE temp.KeptAnalysis");
}

} // namespace AnalysedValues
