// The rates heard from a playing deck as a controller's tempo actions set its fader: a track
// loaded by libAmbiro.so's song loader in output mode 2 on the virtual device.
#include "deck/DeckLoadingFixture.h"
#include "support/qt/ControllerActionCalls.h"

namespace {

using namespace deckloading;

struct TempoHeard : DeckLoading {
    testsupport::ActionCalls call;

    double Position() { return ModAmbiro::Ambiro->GetPosition(1); }
    // Track seconds played in `blocks` tenths of a second of the device, over that time.
    double RateHeard(int blocks = 10) {
        const double from = Position();
        for (int block = 0; block < blocks; ++block) {
            movies.Render(4410);
            ModAmbiro::Ambiro->TaskAllChannels();
        }
        return (Position() - from) * 10 / blocks;
    }
};

TEST_F(TempoHeard, TheFadersEndsAndOnePreciseStepAreHeard) {
    ASSERT_TRUE(LoadAsADrop(2)); // cued at 0
    Deck().PlayPauseSong();
    ASSERT_TRUE(PlayOnUntil(movies, [&] { return Position() > 0.05; }));
    struct Case {
        const char* action;
        std::vector<int> arguments;
        double rate;
        double within; // a sample's share of the time heard, and the rate's 16.16 step
        int blocks;    // tenths of a second heard: the track lasts 5 s
    };
    const Case cases[] = {
        {"TempoSlider_SetPosition0to127", {127, 1}, 0.9, 1e-4, 5},
        {"TempoSlider_SetPosition0to127", {0, 1}, 1.1, 1e-4, 5},
        {"TempoSlider_Centre", {1}, 1.0, 1e-4, 5},
        {"TempoSlider_MovePrecisely", {1, 1}, 1.0001, 4e-5, 10},
    };
    for (const Case& c : cases) {
        call(c.action, c.arguments);
        RateHeard(1); // the new rate reaches the device within a buffer
        EXPECT_NEAR(RateHeard(c.blocks), c.rate, c.within) << c.action;
    }
}

} // namespace
