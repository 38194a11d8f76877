// The mount table as mountinfo lists it: escapes, bind mounts, partitions, broken lines, and
// this machine's own table.
#include "volumes/MountTable.h"

#include <algorithm>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

TEST(MountTable, MountInfoLinesParse) {
    const std::string text =
        "21 27 0:20 / /proc rw,relatime - proc proc rw\n"
        // Two partitions of one disk, one with optional fields before the separator.
        "40 27 8:17 / /media/user/IPOD rw,nosuid shared:12 master:3 - vfat /dev/sdb1 rw,fmask=0022\n"
        "41 27 8:18 / /media/user/DATA rw - ext4 /dev/sdb2 rw\n"
        // Space, tab, newline and backslash as the kernel writes them.
        "42 27 8:33 / /media/user/My\\040iPod\\011x\\012y\\134z rw - hfsplus /dev/sdc1 rw\n"
        // A bind mount of a folder inside the first partition.
        "43 27 8:17 /iPod_Control /mnt/bound rw - vfat /dev/sdb1 rw\n"
        // Not an escape: a lone backslash, too few digits, a value past a byte.
        "44 27 7:0 / /mnt/a\\b\\04\\400 rw - vfat /dev/loop0 rw\n"
        // Broken: no separator, too few fields, a device without a colon, an empty line, a
        // mount point that is no path from this process's root.
        "45 27 8:1 / /x rw vfat /dev/sda1 rw\n"
        "46 27 8:1 /\n"
        "47 27 81 / /y rw - vfat /dev/sda1 rw\n"
        "\n"
        "49 27 8:1 / host/media/IPOD rw - vfat /dev/sde1 rw\n"
        "48 27 8:49 / /media/last rw - vfat /dev/sdd1 rw";
    const std::vector<MountedVolume> volumes = ParseMountInfo(text);
    const std::vector<MountedVolume> expected = {
        {21, 0, 20, "/", "/proc", "proc", "proc"},
        {40, 8, 17, "/", "/media/user/IPOD", "vfat", "/dev/sdb1"},
        {41, 8, 18, "/", "/media/user/DATA", "ext4", "/dev/sdb2"},
        {42, 8, 33, "/", "/media/user/My iPod\tx\ny\\z", "hfsplus", "/dev/sdc1"},
        {43, 8, 17, "/iPod_Control", "/mnt/bound", "vfat", "/dev/sdb1"},
        {44, 7, 0, "/", "/mnt/a\\b\\04\\400", "vfat", "/dev/loop0"},
        {48, 8, 49, "/", "/media/last", "vfat", "/dev/sdd1"},
    };
    ASSERT_EQ(volumes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(volumes[i], expected[i]) << "volume " << i << " at " << volumes[i].mountPoint;
}

TEST(MountTable, EscapesDecode) {
    EXPECT_EQ(DecodeMountInfoField("a\\040b"), "a b");
    EXPECT_EQ(DecodeMountInfoField("\\303\\251t\\303\\251"), "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(DecodeMountInfoField("end\\"), "end\\");
    EXPECT_EQ(DecodeMountInfoField("\\08"), "\\08");
    EXPECT_EQ(DecodeMountInfoField(""), "");
}

// Whatever the machine (a desktop, a container, a build chroot whose root is no mount point):
// its table reads without error, every entry is well formed and reachable, /proc is listed
// (the table is read from it), and "/" is listed where the process's root is a mount.
TEST(MountTable, ThisMachinesTableIsRead) {
    ProcMountTable table;
    ASSERT_GE(table.ChangeDescriptor(), 0);
    const std::vector<MountedVolume> volumes = table.Volumes();
    ASSERT_FALSE(volumes.empty());
    for (const MountedVolume& volume : volumes) {
        EXPECT_EQ(volume.mountPoint.front(), '/') << volume.mountPoint;
        EXPECT_FALSE(volume.fileSystem.empty()) << volume.mountPoint;
        EXPECT_FALSE(volume.source.empty()) << volume.mountPoint;
    }
    const auto listed = [&](const std::string& path) {
        return std::any_of(volumes.begin(), volumes.end(),
                           [&](const MountedVolume& volume) { return volume.mountPoint == path; });
    };
    EXPECT_TRUE(listed("/proc"));
    struct statx root {};
    ASSERT_EQ(::statx(AT_FDCWD, "/", 0, STATX_BASIC_STATS, &root), 0);
    if (root.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) {
        EXPECT_EQ(listed("/"), (root.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0);
    }
    // Read again from the start: the same table.
    EXPECT_EQ(table.Volumes(), volumes);
}

} // namespace
