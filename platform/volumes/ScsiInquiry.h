#pragma once
// The SCSI INQUIRY a block device answers, one vital product data page at a time. An iPod
// describes itself there: page 0xC0 lists the pages that hold its description, and those
// pages, in that order, hold the description's text (an XML property list).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class ScsiInquiry {
public:
    virtual ~ScsiInquiry() = default;
    // The page's whole answer (the 4-byte page header, then its data); false when the device
    // does not answer it.
    virtual bool VitalProductPage(uint8_t page, std::vector<uint8_t>& answer) = 0;
};

// The INQUIRY sent with the Linux SCSI generic ioctl (SG_IO) to a block device such as
// "/dev/sdb". Needs read access to the device node.
class SgIoScsiInquiry : public ScsiInquiry {
public:
    explicit SgIoScsiInquiry(std::string devicePath) : devicePath_(std::move(devicePath)) {}
    bool VitalProductPage(uint8_t page, std::vector<uint8_t>& answer) override;

private:
    std::string devicePath_;
};

// The description an iPod gives over `inquiry`: the data of every page page 0xC0 lists,
// joined in order; empty when the device gives no such list.
std::string ReadiPodDescription(ScsiInquiry& inquiry);
