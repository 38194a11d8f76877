#include "volumes/ScsiInquiry.h"

#include <algorithm>
#include <fcntl.h>
#include <scsi/sg.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// A page's length is one byte: 255 bytes of data after the 4-byte header at most.
constexpr size_t kLargestPage = 4 + 255;
constexpr uint8_t kPageList = 0xC0;
constexpr unsigned kTimeoutMilliseconds = 5000;

// The data of an answer, its length cut to what arrived.
bool PageData(const std::vector<uint8_t>& answer, uint8_t page, const uint8_t*& data, size_t& length) {
    if (answer.size() < 4 || answer[1] != page)
        return false;
    data = answer.data() + 4;
    length = std::min<size_t>(answer[3], answer.size() - 4);
    return true;
}

} // namespace

bool SgIoScsiInquiry::VitalProductPage(uint8_t page, std::vector<uint8_t>& answer) {
    const int device = ::open(devicePath_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (device < 0)
        return false;
    answer.assign(kLargestPage, 0);
    // INQUIRY with the vital product data bit, the page, and the allocation length.
    uint8_t command[6] = {0x12, 0x01, page, 0, uint8_t(kLargestPage), 0};
    uint8_t sense[32] = {};
    sg_io_hdr_t request{};
    request.interface_id = 'S';
    request.dxfer_direction = SG_DXFER_FROM_DEV;
    request.cmd_len = sizeof command;
    request.cmdp = command;
    request.dxfer_len = unsigned(answer.size());
    request.dxferp = answer.data();
    request.mx_sb_len = sizeof sense;
    request.sbp = sense;
    request.timeout = kTimeoutMilliseconds;
    const bool sent = ::ioctl(device, SG_IO, &request) == 0;
    ::close(device);
    if (!sent || (request.info & SG_INFO_OK_MASK) != SG_INFO_OK)
        return false;
    answer.resize(answer.size() - size_t(std::max(request.resid, 0)));
    return true;
}

std::string ReadiPodDescription(ScsiInquiry& inquiry) {
    std::vector<uint8_t> answer;
    const uint8_t* pages = nullptr;
    size_t pageCount = 0;
    if (!inquiry.VitalProductPage(kPageList, answer) || !PageData(answer, kPageList, pages, pageCount))
        return {};
    const std::vector<uint8_t> list(pages, pages + pageCount);
    std::string description;
    for (const uint8_t page : list) {
        std::vector<uint8_t> part;
        const uint8_t* data = nullptr;
        size_t length = 0;
        // The list names itself on some devices; a page that does not answer ends the text.
        if (page == kPageList)
            continue;
        if (!inquiry.VitalProductPage(page, part) || !PageData(part, page, data, length))
            break;
        description.append(reinterpret_cast<const char*>(data), length);
    }
    return description;
}
