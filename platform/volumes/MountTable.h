#pragma once
// The volumes mounted now, as /proc/self/mountinfo lists them, and a descriptor that tells
// when that list changes. The fake of the tests stands behind the same interface.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct MountedVolume {
    int mountID = 0;
    // The block device's numbers ("8:17"); a file system without a device has major 0.
    uint32_t major = 0;
    uint32_t minor = 0;
    // The folder of the file system that is mounted here: "/" for a whole volume, another
    // folder for a bind mount of part of one.
    std::string root;
    std::string mountPoint;
    // "vfat", "hfsplus", "ext4", ...
    std::string fileSystem;
    // What was mounted: "/dev/sdb1", "/dev/loop0", or a name such as "tmpfs".
    std::string source;

    bool operator==(const MountedVolume&) const = default;
};

// One field of mountinfo as written: the kernel writes space, tab, newline and backslash as
// "\ooo" (three octal digits). Any other backslash stays as it is.
std::string DecodeMountInfoField(std::string_view field);

// Every well-formed line of `text`, in order; a line short of its fields, without the " - "
// separator or with a mount point that is not an absolute path is skipped.
std::vector<MountedVolume> ParseMountInfo(std::string_view text);

class MountTable {
public:
    virtual ~MountTable() = default;
    // The table as it is now. Reading it also clears the descriptor's readiness.
    virtual std::vector<MountedVolume> Volumes() = 0;
    // A descriptor that becomes ready when the table changes; -1 when changes go unreported.
    virtual int ChangeDescriptor() const = 0;
    // True: the change shows as priority data (POLLPRI, as mountinfo reports it); false: as
    // data to read, which ChangeSeen takes.
    virtual bool ChangeIsPriority() const = 0;
    // Called once the descriptor has been seen ready, before the table is read.
    virtual void ChangeSeen() {}
};

// The process's own mount table.
class ProcMountTable : public MountTable {
public:
    ProcMountTable();
    ~ProcMountTable() override;
    ProcMountTable(const ProcMountTable&) = delete;
    ProcMountTable& operator=(const ProcMountTable&) = delete;

    std::vector<MountedVolume> Volumes() override;
    int ChangeDescriptor() const override { return descriptor_; }
    bool ChangeIsPriority() const override { return true; }

private:
    int descriptor_ = -1;
};
