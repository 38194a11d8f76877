/*
 * Connects the shared iTunesDB parser to a file on a mounted volume. Construction settles the
 * device's identity and the database path; an import then runs through AboutToParseLibrary,
 * LibraryOpen, the read primitives and LibraryClose. The primitives share one buffered stream and
 * the size taken when it was opened, and report failures through InputError. A mark taken before
 * reading is stored only by SetLastSuccessfulParse, and later decides whether the file counts as
 * changed.
 */
#include "library/ipod/iPodFileReadLibrary.h"

#include "core/AppProgressWindow.h"
#include "core/CleverProgressBar.h"
#include "library/database/iDatabase.h"
#include "library/ipod/iPodDeviceDescription.h"
#include "library/ipod/iPodFileReadTrack.h"
#include "library/itunes/iTunesFileReadLibrary.h"
#include "library/sources/iBaseFileReadPlaylist.h"
#include "library/sources/iBaseFileReadPlaylistTrack.h"
#include "volumes/ScsiInquiry.h"

#include <QFileInfo>

#include <algorithm>
#include <limits>

iPodFileReadLibrary::iPodFileReadLibrary(const FolderItem& volume, const QString& blockDevice,
                                         std::shared_ptr<ScsiInquiry> device)
    : iPodBaseLibrary(LibrarySourceKind::iPod, volume.Name()), BSDVolumeName(blockDevice), Volume(volume) {
    // The placeholders must be set before SysInfo is read, because a missing line leaves them in
    // place. The serial number's placeholder is also the test for whether the property list is
    // needed; when SysInfo names the serial number, the list is not fetched and gives no family
    // number. Deduction comes last since it works from all these values.
    iPodVersion = QStringLiteral("0x0000");
    iPodSerialNumber = kUnknownSerialNumber;
    GetiPodSerialNumberAndVersionAndModelNumberFromSysInfo();
    if (iPodSerialNumber == kUnknownSerialNumber)
        GetiPodSerialNumberAndFamilyIDFromSCSIXML(device.get());
    DeduceiPodInformation();
    FindLibraryFile();
}

iPodFileReadLibrary::~iPodFileReadLibrary() = default;

void iPodFileReadLibrary::GetiPodSerialNumberAndVersionAndModelNumberFromSysInfo() {
    if (Volume.IsNil())
        return;
    QFile sysInfo(Volume.Child(QStringLiteral("iPod_Control"))
                      .Child(QStringLiteral("Device"))
                      .Child(QStringLiteral("SysInfo"))
                      .AbsolutePath());
    if (!sysInfo.open(QIODevice::ReadOnly))
        return;
    // Seeded with the current fields in the struct's order (serial, version, model), so copying
    // everything back leaves a field unchanged when its line is missing.
    iPodDeviceDescription::SysInfoValues values{iPodSerialNumber, iPodVersion, iPodModelNumber};
    iPodDeviceDescription::ReadSysInfo(sysInfo, values);
    iPodSerialNumber = values.serialNumber;
    iPodVersion = values.version;
    iPodModelNumber = values.modelNumber;
}

void iPodFileReadLibrary::GetiPodSerialNumberAndFamilyIDFromSCSIXML(ScsiInquiry* device) {
    const QString description = iPodDeviceDescription::GetiPodXML(Volume, device);
    if (!description.isEmpty())
        iPodDeviceDescription::ReadDescription(description, iPodSerialNumber, iPodFamilyID);
}

// Only builds the path: true means there is a volume, not that the database exists, which
// LibraryExists checks.
bool iPodFileReadLibrary::FindLibraryFile() {
    if (Volume.IsNil())
        return false;
    LibraryFile = Volume.Child(QStringLiteral("iPod_Control"))
                      .Child(QStringLiteral("iTunes"))
                      .Child(QStringLiteral("iTunesDB"));
    return true;
}

// Needs a song database, and must run before any track object is made, since NewiTrackObject
// dereferences the locations_ created here.
void iPodFileReadLibrary::AboutToParseLibrary() {
    SongDatabase()->EmptyForImport();
    markAtParse_ = iTunesFileReadLibrary::LastParseMark(LibraryFile);
    locations_ = std::make_unique<iPodLocation>(Volume);
    const int64_t length = QFileInfo(LibraryFile.AbsolutePath()).size();
    CleverProgressBar* bar = AppProgressWindow::Instance()->ActionProgressBar();
    // The bar takes an int, so a length above 2147483647 is clamped to that value; a 3 GiB file
    // (3221225472 bytes) would not fit.
    bar->SetMaximum(int(std::min<int64_t>(length, std::numeric_limits<int>::max())));
    bar->SetValue(0);
    AppProgressWindow::Instance()->Refresh();
}

std::unique_ptr<iBaseTrack> iPodFileReadLibrary::NewiTrackObject() {
    return std::make_unique<iPodFileReadTrack>(*this, *SongDatabase()->TracksTable, *locations_);
}

std::unique_ptr<iBasePlaylist> iPodFileReadLibrary::NewiPlaylistObject() {
    return std::make_unique<iBaseFileReadPlaylist>(*this, *SongDatabase()->PlaylistsTable,
                                                   *SongDatabase()->PlaylistTracksTable);
}

std::unique_ptr<iBasePlaylistTrack> iPodFileReadLibrary::NewiPlaylistTrackObject() {
    return std::make_unique<iBaseFileReadPlaylistTrack>(*this);
}

bool iPodFileReadLibrary::LibraryExists() {
    if (!LibraryFile.IsNil() && QFileInfo(LibraryFile.AbsolutePath()).isFile())
        return true;
    lastError = QStringLiteral("Unable to open iPod Library file");
    return false;
}

// On failure the error text is copied before the stream is dropped. With no stream the other
// primitives act as on an exhausted input: nothing read, no bytes left, position 0, EOF true.
void iPodFileReadLibrary::LibraryOpen() {
    libStream_ = std::make_unique<BlockReader>(LibraryFile.AbsolutePath());
    if (!libStream_->Open()) {
        InputError = QStringLiteral("Unable to open iPod Library file: ") + libStream_->ErrorString();
        libStream_.reset();
        return;
    }
    libSize_ = libStream_->Size();
}

// InputError is left alone, so the reason for a failure can still be read after closing. Dropping
// locations_ ends the period in which tracks can be made.
void iPodFileReadLibrary::LibraryClose() {
    libStream_.reset();
    locations_.reset();
    libSize_ = 0;
}

bool iPodFileReadLibrary::LibraryEOF() {
    return !libStream_ || libStream_->Position() >= libSize_;
}

QByteArray iPodFileReadLibrary::LibraryReadString(int64_t count) {
    if (!libStream_ || count <= 0)
        return QByteArray();
    // The buffer is sized by what remains, not by the request: asking for 5000 bytes with 100 left
    // allocates 100. LibraryRead then succeeds for those 100, so the comparison with the original
    // count below is what records the shortfall in InputError.
    QByteArray bytes(qsizetype(std::min(count, LibraryBytesLeft())), Qt::Uninitialized);
    bytes.resize(qsizetype(LibraryRead(bytes.data(), bytes.size())));
    if (bytes.size() != count)
        InputError = QStringLiteral("Unable to read iPod Library file: ") + libStream_->ErrorString();
    return bytes;
}

int64_t iPodFileReadLibrary::LibraryRead(char* into, int64_t count) {
    if (!libStream_)
        return 0;
    const int64_t read = libStream_->Read(into, count);
    if (read != count)
        InputError = QStringLiteral("Unable to read iPod Library file: ") + libStream_->ErrorString();
    return read;
}

void iPodFileReadLibrary::LibraryMovePosition(int64_t delta) {
    // Nothing is returned, so a caller learns of a failed move only from InputError.
    if (libStream_ && !libStream_->Move(delta))
        InputError = QStringLiteral("Unable to read iPod Library file: ") + libStream_->ErrorString();
}

int64_t iPodFileReadLibrary::LibraryBytesLeft() {
    return libStream_ ? libSize_ - libStream_->Position() : 0;
}

int64_t iPodFileReadLibrary::LibraryPosition() {
    return libStream_ ? libStream_->Position() : 0;
}

int64_t iPodFileReadLibrary::ReaderPosition() {
    return LibraryPosition();
}

bool iPodFileReadLibrary::FileHasChangedSinceLastSuccessfulParse() {
    // A missing file is reported as unchanged, as there would be nothing to import.
    if (LibraryFile.IsNil() || !QFileInfo(LibraryFile.AbsolutePath()).isFile())
        return false;
    // Without a database the stored mark is taken as empty, so an existing file with a mark counts
    // as changed.
    const QString mark = SongDatabase() ? SongDatabase()->GetLibraryFileLastSuccessfulParse() : QString();
    return iTunesFileReadLibrary::LastParseMark(LibraryFile) != mark;
}

void iPodFileReadLibrary::SetLastSuccessfulParse() {
    // Relies on AboutToParseLibrary having set the mark; before that it is empty.
    SongDatabase()->SetLibraryFileLastSuccessfulParse(markAtParse_);
}
