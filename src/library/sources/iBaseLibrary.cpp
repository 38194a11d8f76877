#include "library/sources/iBaseLibrary.h"

#include "core/AppProgressWindow.h"
#include "core/CleverProgressBar.h"
#include "library/database/KernelLockHolder.h"
#include "library/database/SongTrackRows.h"
#include "library/database/iDatabase.h"
#include "subsystems/Subsystems.h"

#include <algorithm>
#include <limits>

namespace {

// Strings handed to the engine wait in the shared pool until it is replaced; no timer runs
// during an import, so the writers replace it themselves every so many records.
constexpr int64_t kRecordsPerPool = 512;

// The leading decimal digits of `length` bytes from `start` (counted from 1); 0 when the
// piece does not begin with a digit.
int64_t LeadingNumber(const QByteArray& text, qsizetype start, qsizetype length) {
    int64_t value = 0;
    for (qsizetype at = start - 1; at < std::min(text.size(), start - 1 + length); ++at) {
        const char c = text[at];
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Days from 1970-01-01 to a day of the proleptic Gregorian calendar (month 1-12).
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
    year -= month <= 2 ? 1 : 0;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

} // namespace

iBaseLibrary::iBaseLibrary(LibrarySourceKind kind, QString name, std::shared_ptr<TrackRows> database)
    : Name(std::move(name)), myiDatabase(std::move(database)), kind_(kind) {}

iBaseLibrary::~iBaseLibrary() = default;

void iBaseLibrary::SetSongDatabase(std::shared_ptr<iDatabase> database) {
    songDatabase_ = std::move(database);
    myiDatabase = songDatabase_ ? std::make_shared<SongTrackRows>(songDatabase_) : nullptr;
}

bool iBaseLibrary::ParseLibrary(bool, bool, bool) {
    return false;
}

std::unique_ptr<iBaseTrack> iBaseLibrary::NewiTrackObject() {
    return std::make_unique<iBaseTrack>();
}

std::unique_ptr<iBasePlaylist> iBaseLibrary::NewiPlaylistObject() {
    return std::make_unique<iBasePlaylist>();
}

std::unique_ptr<iBasePlaylistTrack> iBaseLibrary::NewiPlaylistTrackObject() {
    return std::make_unique<iBasePlaylistTrack>();
}

double iBaseLibrary::ParseiTunesDate(const QString& text) {
    if (text.isEmpty())
        return 0.0;
    const QByteArray bytes = text.toUtf8();
    // Months past 12 carry into the years, days and times past their range into what follows.
    const int64_t months = LeadingNumber(bytes, 1, 4) * 12 + LeadingNumber(bytes, 6, 2) - 1;
    const int64_t year = months >= 0 ? months / 12 : (months - 11) / 12;
    const int64_t month = months - year * 12 + 1;
    const int64_t days =
        DaysFromCivil(year, month, 1) + LeadingNumber(bytes, 9, 2) - 1 - DaysFromCivil(1904, 1, 1);
    const int64_t seconds =
        LeadingNumber(bytes, 12, 2) * 3600 + LeadingNumber(bytes, 15, 2) * 60 + LeadingNumber(bytes, 18, 2);
    return static_cast<double>(days * 86400 + seconds);
}

void iBaseLibrary::RecordWritten() {
    if (const auto& environment = Subsystems::Current().audioEnvironment)
        environment->TaskAllChannels();
    CleverProgressBar* bar = AppProgressWindow::Instance()->ActionProgressBar();
    const int position =
        static_cast<int>(std::clamp<int64_t>(ReaderPosition(), 0, std::numeric_limits<int>::max()));
    // Without a known total the bar is a busy bar: keep the position, draw nothing.
    if (bar->Maximum() > 0)
        bar->CleverRefresh(position);
    else
        bar->SetValue(position);
    if (++recordsWritten_ % kRecordsPerPool == 0) {
        const KernelLockHolder lock;
        ModV4CC::V4CC_RefreshPool();
    }
}
