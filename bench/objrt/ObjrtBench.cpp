// Prints the cost of one typed send through the database bridge (cached selector, two
// arguments, exception trap included) against one raw SQLite insert of a 29-column track
// row (prepared statement, bound values, all rows in one transaction), both measured in this
// run, in turns round after round; the figure is the median of the rounds' ratios with its
// noise margin: the machine is shared. Target: a send costs at most 1/20 of an insert, so that the thirty-odd
// sends of an imported track stay small beside its insert. Exits with 1 when it misses by more than the
// margin. Build it without sanitizers (build/release).
#include "library/database/NSAutoreleasePool.h"
#include "library/database/NSObject.h"
#include "library/database/SelectorCache.h"
#include "objrt/Runtime.h"
#include "support/Medians.h"
#include "support/TempDir.h"

#include <chrono>
#include <cstdio>
#include <sqlite3.h>
#include <string>

namespace {

constexpr int kRounds = 9;
constexpr int kInserts = 20'000;
constexpr int kSends = 1'000'000;
constexpr int kTextColumns = 12;
constexpr int kColumns = 29;
constexpr double kTarget = 1.0 / 20;

void Check(int status, int expected, const char* what) {
    if (status != expected) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errstr(status));
        std::exit(2);
    }
}

// The baseline: one transaction of inserts into a fresh table of a WAL database file.
double SecondsPerInsert(sqlite3* connection, int run) {
    std::string columns;
    std::string marks;
    for (int column = 0; column < kColumns; ++column) {
        columns += (column ? ", c" : "c") + std::to_string(column) +
                   (column < kTextColumns ? " TEXT NOT NULL DEFAULT ''" : " INTEGER NOT NULL DEFAULT 0");
        marks += column ? ", ?" : "?";
    }
    const std::string table = "Tracks" + std::to_string(run);
    Check(sqlite3_exec(connection, ("CREATE TABLE " + table + " (" + columns + ")").c_str(), nullptr, nullptr,
                       nullptr),
          SQLITE_OK, "create");
    sqlite3_stmt* insert = nullptr;
    Check(sqlite3_prepare_v2(connection, ("INSERT INTO " + table + " VALUES (" + marks + ")").c_str(), -1,
                             &insert, nullptr),
          SQLITE_OK, "prepare");
    const auto start = std::chrono::steady_clock::now();
    Check(sqlite3_exec(connection, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK, "begin");
    for (int row = 0; row < kInserts; ++row) {
        const std::string text = "Track " + std::to_string(row) + " of an album by an artist";
        for (int column = 0; column < kColumns; ++column) {
            if (column < kTextColumns)
                sqlite3_bind_text(insert, column + 1, text.c_str(), int(text.size()), SQLITE_TRANSIENT);
            else
                sqlite3_bind_int64(insert, column + 1, int64_t(row) * column);
        }
        Check(sqlite3_step(insert), SQLITE_DONE, "insert");
        sqlite3_reset(insert);
    }
    Check(sqlite3_exec(connection, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK, "commit");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    sqlite3_finalize(insert);
    return seconds / kInserts;
}

platform::objrt::Arg Sum(const platform::objrt::Message& message) {
    return message.args[0] + message.args[1];
}

SelectorCache sum_Sel("sum:b:");

} // namespace

int main() {
    const testsupport::TempDir folder;
    sqlite3* connection = nullptr;
    Check(sqlite3_open((folder.path() / "bench.db").string().c_str(), &connection), SQLITE_OK, "open");
    Check(sqlite3_exec(connection, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr), SQLITE_OK, "wal");

    platform::objrt::ClassDefinition adder;
    adder.name = "BenchAdder";
    adder.superclass = "NSObject";
    adder.instanceMethods = {{"sum:b:", Sum}};
    platform::objrt::RegisterClass(adder);
    NSAutoreleasePool pool;
    NSObject object(QStringLiteral("BenchAdder"));
    int64_t total = 0;
    int table = 0;
    const std::vector<std::vector<double>> each = testsupport::InTurns(
        kRounds, {[&] { return SecondsPerInsert(connection, table++); },
                  [&] {
                      return testsupport::WallSeconds([&] {
                                 for (int i = 0; i < kSends; ++i)
                                     total += object.objc_msgSend(object.ObjCRefAsInteger, sum_Sel.Get(),
                                                                  int64_t(i), int64_t(1));
                             }) /
                             kSends;
                  }});
    sqlite3_close(connection);

    const testsupport::Figure ratio = testsupport::RatioFigure(each[1], each[0]);
    std::printf("raw SQLite insert, 29 columns: %.0f ns (median)\n", testsupport::Median(each[0]) * 1e9);
    std::printf("typed send, 2 arguments:       %.1f ns (median; checksum %lld)\n",
                testsupport::Median(each[1]) * 1e9, static_cast<long long>(total % 1000));
    std::printf("send / insert: %s\n", testsupport::RatioText(ratio, each[0].size(), kTarget).c_str());
    return ratio.met(kTarget) ? 0 : 1;
}
