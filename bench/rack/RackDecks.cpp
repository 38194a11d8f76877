/*
 * Supports rack benchmarks from start to end: parses the run length, polls the decks' loads, and
 * tears down in a fixed order.
 */
#include "RackDecks.h"

#include "audio/environment/ModAmbiro.h"
#include "deck/QuendalF.h"
#include "songloading/LoadFixtures.h"
#include "songloading/ModSongLoader.h"
#include "tasks/EventQueue.h"

#include <cstring>
#include <string>

namespace rackbench {

double SecondsArgument(int argc, char** argv, double otherwise) {
    // Stops one short of argc, so a trailing --seconds without a value yields the default.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--seconds") == 0)
            return std::stod(argv[i + 1]);
    return otherwise;
}

bool WaitForFourDecks(RackMainWindow& rack) {
    return loadtest::RunLoopUntil([&rack] {
        for (int deck = 1; deck <= 4; ++deck)
            if (rack.Deck(deck).props.LockedWhilstLoading)
                return false;
        // Unlocked decks alone don't end the wait: tasks still queued would run later, during the
        // caller's next step.
        return platform::tasks::MainEventQueue().pendingCount() == 0;
    });
}

void CloseRack(std::unique_ptr<RackMainWindow>& rack) {
    for (int deck = 1; deck <= 4; ++deck)
        rack->Deck(deck).EmptyCDPlayer();
    ModSongLoader::ReleaseSongLoaders();
    ModAmbiro::MasterMovieStop_RemoveAllCallbacks();
    ModAmbiro::Ambiro.reset();
    rack->Event_Close();
    // The caller's pointer is null from here on.
    rack.reset();
}

} // namespace rackbench
