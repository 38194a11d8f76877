#pragma once
// Phone tracks: before the load opens its movies, a track that lives on a phone is copied
// whole into the record's memory over the phone's file service, and the movies are opened
// on that copy (a memory data reference named by `FileName`).
#include "Ambiro/SongLoaderData.h"

#include <cstdint>

namespace Ambiro {

// Copies the file at job.FileLocation on the phone over job.iPhoneAFCConnectionPtr (a
// connection of the shared phone file service) into results.iPhoneTrack and sets
// results.iPhoneTrackSize; sends progress 4 in percent after each read. Returns 0,
// kAmbiroPhoneFile, kAmbiroCancelled or the file service's error (iPhoneSupport.h); the
// task turns a failure into fatal error 11.
int32_t RetrieveMovieFromiPhone(SongLoaderData& record);

} // namespace Ambiro
