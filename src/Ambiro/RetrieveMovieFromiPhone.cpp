#include "Ambiro/RetrieveMovieFromiPhone.h"

#include "Ambiro/AmbiroStatus.h"

namespace Ambiro {

// Stand-in until the loader copies from the phone file service (platform/phone): a phone
// track fails as one without a usable connection does.
int32_t RetrieveMovieFromiPhone(SongLoaderData& /*record*/) {
    return kAmbiroPhoneFile;
}

} // namespace Ambiro
