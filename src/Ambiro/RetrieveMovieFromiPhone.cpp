/*
 * Runs the phone copy for one load, passing on its percentages as progress messages and lending it
 * the record's cancel flag.
 */
#include "Ambiro/RetrieveMovieFromiPhone.h"

#include "Ambiro/SendMessages.h"
#include "Ambiro/iPhoneSupport.h"

namespace Ambiro {

int32_t RetrieveMovieFromiPhone(SongLoaderData& record) {
    const SongLoaderSettings& job = record.job;
    const auto progress = [&record](uint32_t percent) {
        SendSongLoaderMessage(record, kSongLoaderMessage_Progress, Progress::kPhoneCopy, percent);
    };
    SongLoaderResults& results = record.results;
    const int32_t err =
        RetrieveTrackFromiPhone(platform::PhoneFileService::Shared(), job.iPhoneAFCConnectionPtr,
                                job.FileLocation, progress, results.iPhoneTrack, record.cancelFlag());
    // On an error the size is 0 whatever the buffer holds, so a size above 0 means the copy
    // succeeded.
    results.iPhoneTrackSize = err == 0 ? results.iPhoneTrack.size() : 0;
    return err;
}

} // namespace Ambiro
