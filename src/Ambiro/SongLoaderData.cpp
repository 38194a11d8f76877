#include "Ambiro/SongLoaderData.h"

#include "Ambiro/MovieUtilities/MovieSoundTrack.h"
#include "Ambiro/SongLoaderBackgroundThread.h"
#include "media/Movies.h"
#include "tasks/TaskStatus.h"

namespace Ambiro {

void DisposeAllMovies(SongLoaderResults& results) {
    for (int32_t& movie : results.OutputMovieHandle) {
        if (movie != 0)
            platform::media::DisposeMovie(movie);
        movie = 0;
    }
}

SongLoaderData::~SongLoaderData() {
    // The task shares this record: stop it at its next block and wait, so that it never
    // writes into freed memory or reports to a deleted queue.
    cancel();
    task_.join();
    if (!results.TaskFinished || settings.ForceDisposalOfMoviesOnDestroy)
        DisposeAllMovies(results);
}

int32_t SongLoaderData::RunThread(int64_t objectDataAddress) {
    if (task_.id() != 0)
        return platform::tasks::kStatusTaskRunning;
    job = settings;
    const int32_t err = task_.start([this] { return RunSongLoaderTask(*this); }, NotifyQueue.id(),
                                    int64_t(reinterpret_cast<intptr_t>(this)), objectDataAddress);
    TaskID = task_.id();
    return err;
}

bool SongLoaderData::FirstSoundTrackIsAProtectedAAC() const {
    return Ambiro::FirstSoundTrackIsAProtectedAAC(results.OutputMovieHandle[0]);
}

} // namespace Ambiro
