// Prints the cost of the song database engine reached through its wrappers against SQLite's
// own API doing the same work on the same file, both measured in this run, on a generated
// library of 100,000 tracks (about 15 % of them with text beyond ASCII):
// - the whole library playlist sorted by "Title, ArtistNoThe, Album, TrackNumber", and a
//   two-word search of it: the cursor read to its end, every field of every row read through
//   field wrappers, against the same SQL stepped raw with the same collation and LIKE
//   registered, its texts made QStrings as the wrappers answer them. Target: at most 1.2
//   times. The ratio against the rows stepped alone is printed beside it.
// - the folding LIKE against SQLite's built-in LIKE, on a search with ASCII words that gives
//   the same rows. Target: at most 2 times.
// - a track row added through field objects (blank, 29 values, add) against a raw prepared
//   insert of the same values (the same QStrings made UTF-8) into a table made by the same
//   statements (declared types, collation, unique index), both inside a transaction. Target:
//   at most 2 times.
// Timed in processor time (the machine is shared by many builds, and time spent waiting for a
// processor would count against whichever side waited), on one core, the sides in turns round
// after round; each figure is the median of the rounds' ratios with its noise margin.
// Exits with 1 when a target is missed by more than the margin. Build it without sanitizers
// (build/release).
#include "library/database/ModV4CC.h"
#include "library/database/NSAutoreleasePool.h"
#include "library/database/VDatabase.h"
#include "library/database/VTable.h"
#include "library/database/ValentinaClass.h"
#include "objrt/Runtime.h"
#include "sqlengine/Engine.h"
#include "sqlengine/FoldingLike.h"
#include "sqlengine/SongCollation.h"
#include "support/Medians.h"
#include "support/TempDir.h"

#include <cstdio>
#include <functional>
#include <random>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

constexpr int kTracks = 100'000;
constexpr int kInserts = 20'000;
constexpr int kRounds = 7;

enum class Kind { VarChar, Text, Boolean, Byte, UShort, Long, ULong };

struct ColumnSpec {
    const char* name;
    Kind kind;
    int32_t size; // maximum length, segment size or flags
};

// The library's Tracks table, in its column order.
const std::vector<ColumnSpec> kTrackColumns = {
    {"Album", Kind::VarChar, 504},
    {"AlbumIsNotBlank", Kind::Boolean, 0},
    {"Artist", Kind::VarChar, 504},
    {"ArtistIsNotBlank", Kind::Boolean, 0},
    {"ArtistNoThe", Kind::VarChar, 504},
    {"Title", Kind::VarChar, 504},
    {"Genre", Kind::VarChar, 504},
    {"GenreIsNotBlank", Kind::Boolean, 0},
    {"Year", Kind::UShort, 0},
    {"Location", Kind::VarChar, 2016},
    {"BPM", Kind::Long, 0},
    {"AutoGain", Kind::Long, 0},
    {"StartPoint", Kind::Long, 0},
    {"EndPoint", Kind::Long, 0},
    {"Duration", Kind::Long, 0},
    {"TrackNumber", Kind::UShort, 0},
    {"TrackCount", Kind::UShort, 0},
    {"UniqueID", Kind::ULong, 6},
    {"PersistentID", Kind::VarChar, 16},
    {"MyRating", Kind::Byte, 0},
    {"Kind", Kind::VarChar, 504},
    {"HasVideo", Kind::Boolean, 0},
    {"Grouping", Kind::VarChar, 504},
    {"GroupingIsNotBlank", Kind::Boolean, 0},
    {"Comments", Kind::Text, 256},
    {"CommentsIsNotBlank", Kind::Boolean, 0},
    {"Composer", Kind::VarChar, 504},
    {"ComposerIsNotBlank", Kind::Boolean, 0},
    {"SearchField", Kind::VarChar, 1008},
};
const std::vector<ColumnSpec> kEntryColumns = {{"PlaylistUniqueIDPtr", Kind::ULong, 3},
                                               {"TrackUniqueIDPtr", Kind::ULong, 3},
                                               {"PlaylistIndex", Kind::Long, 0}};

bool IsText(Kind kind) {
    return kind == Kind::VarChar || kind == Kind::Text;
}

const char* const kWords[] = {
    "love",  "night", "river", "dance", "fire",  "heart",  "song",   "dream", "light",  "city",
    "blue",  "moon",  "star",  "road",  "rain",  "sun",    "summer", "cold",  "gold",   "wild",
    "young", "home",  "time",  "world", "girl",  "boy",    "sky",    "sea",   "shadow", "storm",
    "glass", "stone", "paper", "ghost", "echo",  "silver", "red",    "green", "black",  "white",
    "run",   "fall",  "rise",  "lost",  "found", "free",   "kiss",   "tears", "party",  "disco",
    "house", "soul",  "funk",  "jazz",  "bass",  "drum",   "beat",   "remix", "edit",   "club"};
const char* const kAccented[] = {"Beyoncé", "Sigur Rós", "Motörhead", "東京",   "Ångström",
                                 "café",    "Mañana",    "Øresund",   "Zürich", "Ελλάδα"};

class Library {
public:
    explicit Library(unsigned seed) : random_(seed) {}

    std::string Words(int count, bool accented) {
        std::string text;
        for (int index = 0; index < count; ++index)
            text += (index ? " " : "") + std::string(kWords[random_() % std::size(kWords)]);
        if (accented)
            text += " " + std::string(kAccented[random_() % std::size(kAccented)]);
        return text;
    }

    // One track row's values, in column order: texts, then numbers.
    void Track(int number, std::vector<std::string>& texts, std::vector<int64_t>& numbers) {
        const bool accented = random_() % 100 < 15;
        texts.assign(kTrackColumns.size(), std::string());
        numbers.assign(kTrackColumns.size(), 0);
        const std::string title =
            Words(2 + int(random_() % 3), accented) + " " + std::to_string(random_() % 20);
        const std::string artist = Words(2, false);
        const std::string album = Words(3, false);
        for (size_t column = 0; column < kTrackColumns.size(); ++column) {
            const std::string name = kTrackColumns[column].name;
            if (name == "Title")
                texts[column] = title;
            else if (name == "Artist" || name == "ArtistNoThe")
                texts[column] = artist;
            else if (name == "Album")
                texts[column] = album;
            else if (name == "Location")
                texts[column] = "file:///home/dj/Music/" + artist + "/" + album + "/" + title + ".mp3";
            else if (name == "PersistentID")
                texts[column] = std::to_string(1'000'000'000'000ULL + unsigned(number));
            else if (name == "SearchField")
                texts[column] = album + " " + artist + " " + title + " " + Words(2, false);
            else if (IsText(kTrackColumns[column].kind))
                texts[column] = Words(1, false);
            else if (name == "UniqueID")
                numbers[column] = number;
            else
                numbers[column] = int64_t(random_() % 1000);
        }
    }

private:
    std::mt19937 random_;
};

void Check(int status, const char* what) {
    if (status != SQLITE_OK && status != SQLITE_DONE && status != SQLITE_ROW) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errstr(status));
        std::exit(2);
    }
}

std::unique_ptr<VField> CreateField(VTable& table, const ColumnSpec& column) {
    const QString name = QString::fromLatin1(column.name);
    switch (column.kind) {
    case Kind::VarChar:
        return table.CreateVarCharField(name, column.size);
    case Kind::Text:
        return table.CreateTextField(name, column.size);
    case Kind::Boolean:
        return table.CreateBooleanField(name);
    case Kind::Byte:
        return table.CreateByteField(name);
    case Kind::UShort:
        return table.CreateUShortField(name);
    case Kind::Long:
        return table.CreateLongField(name);
    case Kind::ULong:
        return column.size ? table.CreateULongField(name, column.size) : table.CreateULongField(name);
    }
    return nullptr;
}

std::string InsertSql(const char* table, const std::vector<ColumnSpec>& columns) {
    std::string names;
    std::string marks;
    for (const ColumnSpec& column : columns) {
        names += (names.empty() ? "\"" : ", \"") + std::string(column.name) + "\"";
        marks += marks.empty() ? "?" : ", ?";
    }
    return std::string("INSERT INTO ") + table + " (" + names + ") VALUES (" + marks + ")";
}

void BindTrack(sqlite3_stmt* insert, const std::vector<std::string>& texts,
               const std::vector<int64_t>& numbers) {
    for (size_t column = 0; column < kTrackColumns.size(); ++column) {
        if (IsText(kTrackColumns[column].kind))
            sqlite3_bind_text(insert, int(column) + 1, texts[column].data(), int(texts[column].size()),
                              SQLITE_STATIC);
        else
            sqlite3_bind_int64(insert, int(column) + 1, numbers[column]);
    }
}

// A raw connection to the file with the engine's collation (as the file sets it) and,
// when asked, its folding LIKE.
sqlite3* RawConnection(const std::string& path, bool foldingLike) {
    sqlite3* connection = nullptr;
    Check(sqlite3_open(path.c_str(), &connection), "open");
    platform::sqlengine::SongCollation* collation = platform::sqlengine::RegisterSongCollation(connection);
    collation->SetAttribute(5, 0);
    collation->SetAttribute(7, 17);
    if (foldingLike)
        platform::sqlengine::RegisterFoldingLike(connection);
    return connection;
}

// Steps the SQL to its end reading every column of every row; answers a checksum. With
// `asTheWrappersAnswer` each text becomes a QString, as a field wrapper answers it: the same
// work done the plain way, where without it only the bytes' address is taken.
int64_t RawQuery(sqlite3* connection, const std::string& sql, bool asTheWrappersAnswer) {
    sqlite3_stmt* statement = nullptr;
    Check(sqlite3_prepare_v2(connection, sql.c_str(), -1, &statement, nullptr), "prepare");
    int64_t sum = 0;
    const int columns = sqlite3_column_count(statement);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int column = 0; column < columns; ++column) {
            if (sqlite3_column_type(statement, column) != SQLITE_TEXT) {
                sum += sqlite3_column_int64(statement, column);
            } else if (asTheWrappersAnswer) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
                sum += QString::fromUtf8(text, sqlite3_column_bytes(statement, column)).isEmpty() ? 0 : 1;
            } else {
                sum += sqlite3_column_text(statement, column)[0] != 0 ? 1 : 0;
            }
        }
    }
    sqlite3_finalize(statement);
    return sum;
}

// The same through the wrappers: the grid's way, one wrapper per column fetched once by its
// type's getter, the cursor moved to each row in turn.
int64_t WrapperQuery(VDatabase& database, const std::string& sql) {
    NSAutoreleasePool pool;
    auto cursor = database.SQLSelect(ModV4CC::NSStr(QString::fromStdString(sql)), 2, 1, 1);
    const int32_t rows = cursor->RecordCount();
    std::vector<std::unique_ptr<VField>> fields;
    std::vector<bool> textual;
    for (const auto* table : {&kTrackColumns, &kEntryColumns}) {
        for (const ColumnSpec& column : *table) {
            const QString name = QString::fromLatin1(column.name);
            textual.push_back(IsText(column.kind));
            if (column.kind == Kind::Text)
                fields.push_back(cursor->GetTextField(name));
            else if (column.kind == Kind::VarChar)
                fields.push_back(cursor->GetVarCharField(name));
            else
                fields.push_back(cursor->GetLongField(name));
        }
    }
    int64_t sum = 0;
    for (int32_t row = 0; row < rows; ++row) {
        cursor->SetPosition(row);
        for (size_t column = 0; column < fields.size(); ++column) {
            if (textual[column]) {
                sum += fields[column]->ValueAsString().isEmpty() ? 0 : 1;
            } else {
                sum += uint32_t(fields[column]->ValueAsInteger());
            }
        }
    }
    return sum;
}

// Prints the medians of ours and the raw side's seconds and the rounds' ratio; whether it is
// within the target.
bool Report(const char* what, const std::vector<double>& ours, const std::vector<double>& raw,
            double target) {
    const testsupport::Figure ratio = testsupport::RatioFigure(ours, raw);
    std::printf("%-36s %8.1f ms against %8.1f ms: %s\n", what, testsupport::Median(ours) * 1e3,
                testsupport::Median(raw) * 1e3, testsupport::RatioText(ratio, ours.size(), target).c_str());
    return ratio.met(target);
}

} // namespace

int main() {
    const testsupport::TempDir folder;
    const std::string path = (folder.path() / "iTunes library").string();
    platform::sqlengine::RegisterClasses();
    NSAutoreleasePool pool;
    ModV4CC::V4CC_NSStringClass = std::make_unique<NSStringClass>(QStringLiteral("NSString"));
    ValentinaClass engineClass;
    engineClass.Instance().InitWithCacheSize(ModV4CC::kCacheSize);

    // The library: tables made through the engine, the tracks written raw.
    Library library(7);
    std::vector<std::string> texts;
    std::vector<int64_t> numbers;
    {
        VDatabase database;
        database.Create(ModV4CC::NSStr(QString::fromStdString(path)), 1, 32768);
        VTable tracks(database.CreateTable(ModV4CC::NSStr(QStringLiteral("Tracks"))));
        for (const ColumnSpec& column : kTrackColumns)
            CreateField(tracks, column);
        VTable entries(database.CreateTable(ModV4CC::NSStr(QStringLiteral("PlaylistTracks"))));
        for (const ColumnSpec& column : kEntryColumns)
            CreateField(entries, column);
        database.SetCollationAttribute(5, 0);
        database.SetCollationAttribute(7, 17);
        database.Close();
        sqlite3* raw = RawConnection(path, true);
        sqlite3_stmt* insertTrack = nullptr;
        sqlite3_stmt* insertEntry = nullptr;
        Check(sqlite3_prepare_v2(raw, InsertSql("Tracks", kTrackColumns).c_str(), -1, &insertTrack, nullptr),
              "track");
        Check(sqlite3_prepare_v2(raw, InsertSql("PlaylistTracks", kEntryColumns).c_str(), -1, &insertEntry,
                                 nullptr),
              "entry");
        Check(sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr), "begin");
        for (int number = 1; number <= kTracks; ++number) {
            library.Track(number, texts, numbers);
            BindTrack(insertTrack, texts, numbers);
            Check(sqlite3_step(insertTrack), "insert track");
            sqlite3_reset(insertTrack);
            sqlite3_bind_int64(insertEntry, 1, 1);
            sqlite3_bind_int64(insertEntry, 2, number);
            sqlite3_bind_int64(insertEntry, 3, number);
            Check(sqlite3_step(insertEntry), "insert entry");
            sqlite3_reset(insertEntry);
        }
        Check(sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr), "commit");
        sqlite3_finalize(insertTrack);
        sqlite3_finalize(insertEntry);
        sqlite3_close(raw);
    }

    bool met = true;
    VDatabase database;
    database.Open(ModV4CC::NSStr(QString::fromStdString(path)));
    sqlite3* raw = RawConnection(path, true);
    const std::string playlist =
        "SELECT * FROM Tracks, PlaylistTracks WHERE PlaylistTracks.TrackUniqueIDPtr = "
        "Tracks.UniqueID AND PlaylistTracks.PlaylistUniqueIDPtr = 1";
    const std::string order = " ORDER BY Title, ArtistNoThe, Album, TrackNumber";
    const std::string search =
        " AND (Tracks.SearchField LIKE '%love%') AND (Tracks.SearchField LIKE '%night%')";
    for (const auto& [what, sql] : {std::pair{"whole playlist, sorted", playlist + order},
                                    std::pair{"two-word search, sorted", playlist + search + order}}) {
        const std::string& query = sql; // Clang before 16 lets no lambda capture a structured binding
        int64_t wrappedSum = 0;
        int64_t rawSum = 0;
        int64_t steppedSum = 0;
        const std::vector<std::vector<double>> seconds = testsupport::ProcessorSecondsInTurns(
            kRounds, {[&] { wrappedSum = WrapperQuery(database, query); },
                      [&] { rawSum = RawQuery(raw, query, true); },
                      [&] { steppedSum = RawQuery(raw, query, false); }});
        if (wrappedSum != rawSum || steppedSum != rawSum) {
            std::fprintf(stderr, "%s: the wrappers read %lld, SQLite %lld and %lld\n", what,
                         (long long)wrappedSum, (long long)rawSum, (long long)steppedSum);
            return 2;
        }
        met = Report(what, seconds[0], seconds[1], 1.2) && met;
        std::printf("  (for comparison: against the rows stepped alone, texts not made: %.3f)\n",
                    testsupport::RatioFigure(seconds[0], seconds[2]).median);
    }

    // The folding LIKE against SQLite's own on a count that sorts nothing.
    sqlite3* builtin = RawConnection(path, false);
    const std::string count =
        "SELECT count(*) FROM Tracks WHERE SearchField LIKE '%love%' AND SearchField LIKE '%NIGHT%'";
    int64_t folded = 0;
    int64_t plain = 0;
    const std::vector<std::vector<double>> likes =
        testsupport::ProcessorSecondsInTurns(kRounds, {[&] { folded = RawQuery(raw, count, false); },
                                                       [&] { plain = RawQuery(builtin, count, false); }});
    if (folded != plain || folded == 0) {
        std::fprintf(stderr, "the LIKEs found %lld and %lld rows\n", (long long)folded, (long long)plain);
        return 2;
    }
    met = Report("folding LIKE against SQLite's", likes[0], likes[1], 2.0) && met;
    sqlite3_close(builtin);

    // Rows added through field objects against raw prepared inserts of the same values.
    std::vector<std::vector<std::string>> rowTexts(kInserts);
    std::vector<std::vector<int64_t>> rowNumbers(kInserts);
    std::vector<std::vector<QString>> rowStrings(kInserts);
    for (int row = 0; row < kInserts; ++row) {
        library.Track(kTracks + 1 + row, rowTexts[row], rowNumbers[row]);
        for (const std::string& text : rowTexts[row])
            rowStrings[row].push_back(QString::fromStdString(text));
    }
    // The raw inserts go into a table made by the same statements as the engine's (its
    // declared types, collation and unique index), from the same QStrings made UTF-8.
    int run = 0;
    std::vector<std::string> schema;
    auto throughFieldObjects = [&] {
        NSAutoreleasePool inner;
        const QString name = QStringLiteral("Added%1").arg(run++);
        VTable added(database.CreateTable(ModV4CC::NSStr(name)));
        std::vector<std::unique_ptr<VField>> fields;
        for (const ColumnSpec& column : kTrackColumns)
            fields.push_back(CreateField(added, column));
        database.BeginTransaction();
        for (int row = 0; row < kInserts; ++row) {
            added.SetBlank(1);
            for (size_t column = 0; column < fields.size(); ++column) {
                if (IsText(kTrackColumns[column].kind))
                    fields[column]->SetText(rowStrings[row][column]);
                else
                    fields[column]->SetValue(int32_t(rowNumbers[row][column]));
            }
            added.AddRecord();
        }
        database.Flush();
    };
    auto rawPreparedInserts = [&] {
        if (schema.empty()) {
            sqlite3_stmt* statement = nullptr;
            Check(sqlite3_prepare_v2(
                      raw,
                      "SELECT sql FROM sqlite_master WHERE tbl_name = 'Added0' AND sql IS NOT NULL "
                      "ORDER BY type DESC",
                      -1, &statement, nullptr),
                  "schema");
            while (sqlite3_step(statement) == SQLITE_ROW)
                schema.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
            sqlite3_finalize(statement);
            if (schema.size() != 2) {
                std::fprintf(stderr, "the engine's table was made by %zu statements, not 2\n", schema.size());
                std::exit(2);
            }
        }
        const std::string name = "Raw" + std::to_string(run++);
        for (std::string statement : schema) {
            for (size_t at; (at = statement.find("Added0")) != std::string::npos;)
                statement.replace(at, 6, name);
            Check(sqlite3_exec(raw, statement.c_str(), nullptr, nullptr, nullptr), "create");
        }
        sqlite3_stmt* insert = nullptr;
        Check(sqlite3_prepare_v2(raw, InsertSql(name.c_str(), kTrackColumns).c_str(), -1, &insert, nullptr),
              "prepare");
        Check(sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr), "begin");
        std::vector<QByteArray> utf8(kTrackColumns.size());
        for (int row = 0; row < kInserts; ++row) {
            for (size_t column = 0; column < kTrackColumns.size(); ++column) {
                if (IsText(kTrackColumns[column].kind)) {
                    utf8[column] = rowStrings[row][column].toUtf8();
                    sqlite3_bind_text(insert, int(column) + 1, utf8[column].constData(),
                                      int(utf8[column].size()), SQLITE_STATIC);
                } else {
                    sqlite3_bind_int64(insert, int(column) + 1, rowNumbers[row][column]);
                }
            }
            Check(sqlite3_step(insert), "insert");
            sqlite3_reset(insert);
        }
        Check(sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr), "commit");
        sqlite3_finalize(insert);
    };
    // The first round adds through the field objects first: the raw side copies that table's
    // statements.
    const std::vector<std::vector<double>> inserts =
        testsupport::ProcessorSecondsInTurns(kRounds, {throughFieldObjects, rawPreparedInserts});
    database.Close();
    met = Report("row added through field objects", inserts[0], inserts[1], 2.0) && met;
    sqlite3_close(raw);
    return met ? 0 : 1;
}
