#pragma once
// The library source of one mounted iPod: its iTunesDB ("iPod_Control/iTunes/iTunesDB" on the
// volume) read through a buffered file, its identity worked out once when it is made, its
// change test by the file's modification time, and its tracks' locations turned into file URLs
// on the volume.
#include "library/ipod/BlockReader.h"
#include "library/ipod/iPodBaseLibrary.h"
#include "library/ipod/iPodLocation.h"

#include <QFile>
#include <memory>

class ScsiInquiry;

class iPodFileReadLibrary : public iPodBaseLibrary {
public:
    // `volume` is the mount point; `blockDevice` the volume's block device ("/dev/sdb1"), kept
    // in BSDVolumeName; `device` answers the device's SCSI description when its files on the
    // volume do not name its serial number (none: not asked).
    iPodFileReadLibrary(const FolderItem& volume, const QString& blockDevice,
                        std::shared_ptr<ScsiInquiry> device);
    ~iPodFileReadLibrary() override;

    QString BSDVolumeName;
    // The mount point; nil when there is none.
    FolderItem Volume;

    // Works out generation, capacity, colour and editions from the model number, the serial
    // number, the family number and the version.
    void DeduceiPodInformation();

    bool FindLibraryFile() override;
    // Empties the tables, takes the file's mark, opens the volume for the tracks' locations
    // (until LibraryClose), and sets the progress bar's maximum to the file's length.
    void AboutToParseLibrary() override;
    std::unique_ptr<iBaseTrack> NewiTrackObject() override;
    std::unique_ptr<iBasePlaylist> NewiPlaylistObject() override;
    std::unique_ptr<iBasePlaylistTrack> NewiPlaylistTrackObject() override;

    // LibraryFile is a file; otherwise lastError says it cannot be opened.
    bool LibraryExists() override;
    void LibraryOpen() override;
    void LibraryClose() override;
    bool LibraryEOF() override;
    QByteArray LibraryReadString(int64_t count) override;
    int64_t LibraryRead(char* into, int64_t count) override;
    void LibraryMovePosition(int64_t delta) override;
    int64_t LibraryBytesLeft() override;
    int64_t LibraryPosition() override;
    int64_t ReaderPosition() override;

    // True when the iTunesDB exists and its mark differs from the last import's (or there was
    // none). The mark is the iTunes source's: modification time in UTC and size.
    bool FileHasChangedSinceLastSuccessfulParse() override;
    // Stores the mark taken as the parse began: a change during the import counts next time.
    void SetLastSuccessfulParse() override;

private:
    void GetiPodSerialNumberAndVersionAndModelNumberFromSysInfo();
    void GetiPodSerialNumberAndFamilyIDFromSCSIXML(ScsiInquiry* device);

    std::unique_ptr<BlockReader> libStream_;
    // The volume for the tracks' locations, during an import only.
    std::unique_ptr<iPodLocation> locations_;
    int64_t libSize_ = 0;
    QString markAtParse_;
};
