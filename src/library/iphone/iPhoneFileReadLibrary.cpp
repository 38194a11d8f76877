/*
 * Presents a phone as a library source and reads its music database from memory. The constructor
 * asks for the phone's identity over a brief connection; later StartPhoneFetch has the discovery
 * fetch the database into LibStream. LibraryOpen then rewinds and empties the song database, and
 * the reading methods share LibStreamPosition as they move through the bytes. The size of the
 * stream is kept as the mark of the last successful parse.
 */
#include "library/iPhoneFileReadLibrary.h"

#include "core/AppProgressWindow.h"
#include "core/CleverProgressBar.h"
#include "library/database/iDatabase.h"
#include "library/iphone/ModiPhone.h"
#include "library/iphone/iPhoneFileReadTrack.h"
#include "library/sources/iBaseFileReadPlaylist.h"
#include "library/sources/iBaseFileReadPlaylistTrack.h"
#include "phone/PhoneFileService.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// USB product IDs of the first phones.
constexpr uint32_t kProductiPhone = 0x1290;
constexpr uint32_t kProductiPodTouch = 0x1291;
constexpr uint32_t kProductiPhone3G = 0x1292;

// A value the phone does not give is empty.
QString CopyValue(platform::PhoneFileService& service, uint32_t device, const char* key) {
    std::string value;
    if (service.CopyValue(device, key, value) != 0)
        return QString();
    return QString::fromStdString(value);
}

// The leading decimal digits of `text` as an unsigned 32-bit value (none: 0).
uint32_t LeadingSize(const QString& text) {
    uint32_t value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        // "5120 x" gives 5120 and "x12" gives 0. A larger number wraps at 32 bits just as the cast
        // of the stream size does in FileHasChangedSinceLastSuccessfulParse: 4294967301 becomes 5
        // in both.
        value = value * 10 + uint32_t(c.unicode() - '0');
    }
    return value;
}

} // namespace

iPhoneFileReadLibrary::iPhoneFileReadLibrary(uint32_t device, platform::PhoneFileService& service)
    : iPodBaseLibrary(LibrarySourceKind::iPhone), service_(service) {
    iPodVersion = QStringLiteral("0x0000");
    iPodSerialNumber = kUnknownSerialNumber;
    service_.ProductId(device, ProductID);
    if (service_.Connect(device) != 0)
        return;
    Name = CopyValue(service_, device, "DeviceName");
    DeviceClass = CopyValue(service_, device, "DeviceClass");
    iPodSerialNumber = CopyValue(service_, device, "UniqueDeviceID");
    if (service_.Disconnect(device) != 0)
        return;
    DeduceiPhoneInformation();
    // Set last, as the sign of success: ModiPhone discards a phone whose DevicePtr is 0.
    DevicePtr = device;
}

void iPhoneFileReadLibrary::DeduceiPhoneInformation() {
    using namespace iPodGenerations;
    // The product id decides first. For other ids the class does: "iPod" gives PhoneClassiPod, and
    // anything else, an empty class included, FirstiPhone.
    if (ProductID == kProductiPhone)
        iPodGeneration = FirstiPhone;
    else if (ProductID == kProductiPodTouch)
        iPodGeneration = PhoneClassiPod;
    else if (ProductID == kProductiPhone3G)
        iPodGeneration = iPhone3G;
    else
        iPodGeneration = DeviceClass == QLatin1String("iPod") ? PhoneClassiPod : FirstiPhone;
    HasColourScreen = true;
    HasVideo = true;
    iPodColour = iPodColours::Black;
}

void iPhoneFileReadLibrary::CloseAFCConnection() {
    // Undone from the inside out: connection, session, device. A step that fails leaves the ones
    // after it undone.
    if (AFCConnectionPtr != 0 && service_.CloseConnection(AFCConnectionPtr) != 0)
        return;
    if (DevicePtr != 0 && service_.StopSession(DevicePtr) == 0)
        service_.Disconnect(DevicePtr);
}

void iPhoneFileReadLibrary::LibraryOpen() {
    LibStreamPosition = 0;
    // Tested before EmptyForImport, so that a missing fetch does not wipe the songs imported
    // earlier.
    if (!LibStream) {
        InputError = QStringLiteral("The phone's music database has not been fetched");
        return;
    }
    SongDatabase()->EmptyForImport();
    CleverProgressBar* bar = AppProgressWindow::Instance()->ActionProgressBar();
    // The bar counts in int, so a larger stream is capped at 2147483647.
    bar->SetMaximum(int(std::min<int64_t>(LibStream->size(), std::numeric_limits<int>::max())));
    bar->SetValue(0);
    AppProgressWindow::Instance()->Refresh();
}

bool iPhoneFileReadLibrary::LibraryEOF() {
    return !LibStream || LibStreamPosition >= LibStream->size();
}

QByteArray iPhoneFileReadLibrary::LibraryReadString(int64_t count) {
    if (!LibStream || count <= 0 || LibStreamPosition < 0 || LibStreamPosition >= LibStream->size())
        return QByteArray();
    // Cut at the end of the stream: with 10 bytes left, a count of 16 returns 10 and moves the
    // position by 10.
    const QByteArray bytes = LibStream->mid(LibStreamPosition, count);
    LibStreamPosition += bytes.size();
    return bytes;
}

int64_t iPhoneFileReadLibrary::LibraryRead(char* into, int64_t count) {
    if (!LibStream || count <= 0 || LibStreamPosition < 0 || LibStreamPosition >= LibStream->size())
        return 0;
    // Keeps the copy inside the stream; the caller's buffer must have room for count bytes.
    const int64_t read = std::min<int64_t>(count, LibStream->size() - LibStreamPosition);
    std::memcpy(into, LibStream->constData() + LibStreamPosition, size_t(read));
    LibStreamPosition += read;
    return read;
}

void iPhoneFileReadLibrary::LibraryMovePosition(int64_t delta) {
    // Not bounded: the position may land before the start or past the end, where both reads return
    // nothing until another move brings it back.
    LibStreamPosition += delta;
}

int64_t iPhoneFileReadLibrary::LibraryBytesLeft() {
    // A position of 120 in a stream of 100 bytes gives 0, not -20.
    return LibStream ? std::max<int64_t>(0, LibStream->size() - LibStreamPosition) : 0;
}

std::unique_ptr<iBaseTrack> iPhoneFileReadLibrary::NewiTrackObject() {
    // Needs the song database to be set already, since its table is dereferenced here.
    return std::make_unique<iPhoneFileReadTrack>(*this, *SongDatabase()->TracksTable);
}

std::unique_ptr<iBasePlaylist> iPhoneFileReadLibrary::NewiPlaylistObject() {
    return std::make_unique<iBaseFileReadPlaylist>(*this, *SongDatabase()->PlaylistsTable,
                                                   *SongDatabase()->PlaylistTracksTable);
}

std::unique_ptr<iBasePlaylistTrack> iPhoneFileReadLibrary::NewiPlaylistTrackObject() {
    return std::make_unique<iBaseFileReadPlaylistTrack>(*this);
}

bool iPhoneFileReadLibrary::FileHasChangedSinceLastSuccessfulParse() {
    if (!LibStream || !SongDatabase())
        return false;
    // Compares sizes, not contents: a saved "5120" matches a stream of 5120 bytes. With nothing
    // saved the left side is 0, so a stream that holds bytes counts as changed.
    return LeadingSize(SongDatabase()->GetLibraryFileLastSuccessfulParse()) != uint32_t(LibStream->size());
}

void iPhoneFileReadLibrary::SetLastSuccessfulParse() {
    SongDatabase()->SetLibraryFileLastSuccessfulParse(QString::number(LibStream ? LibStream->size() : 0));
}

void iPhoneFileReadLibrary::StartPhoneFetch(ImportCaller whereFrom) {
    // Discovery is null once the phone is detached or ModiPhone is gone. No connector will then
    // close the progress window, so it is closed here.
    if (Discovery)
        Discovery->RuniPhoneConnectorThread(DevicePtr, AFCConnectionPtr, whereFrom);
    else
        AppProgressWindow::Instance()->close();
}
