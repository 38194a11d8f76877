// The in-memory track rows run the suite every implementation of TrackRows runs.
#include "library/InMemoryTrackRows.h"
#include "library/TrackRowsSuite.h"

namespace {

class InMemoryMaker {
public:
    std::shared_ptr<TrackRows> Make(const trackrowssuite::Rows& rows) {
        auto database = std::make_shared<InMemoryTrackRows>();
        for (const auto& [uniqueID, row] : rows)
            database->Put(uniqueID, row);
        return database;
    }
    void Close(TrackRows& rows) { static_cast<InMemoryTrackRows&>(rows).SetOpen(false); }

private:
    KernelLockForTests kernelLock_;
};

} // namespace

namespace trackrowssuite {
INSTANTIATE_TYPED_TEST_SUITE_P(InMemory, TrackRowsSuite, InMemoryMaker);
} // namespace trackrowssuite
