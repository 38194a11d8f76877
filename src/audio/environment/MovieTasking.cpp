#include "audio/environment/MovieTasking.h"

#include "core/time/Timer.h"

namespace {
constexpr int kTaskingPeriodMs = 10;
} // namespace

std::unique_ptr<QObject> StartMovieTasking(std::function<void()> task) {
    auto timer = std::make_unique<Timer>();
    timer->SetPeriod(kTaskingPeriodMs);
    timer->SetAction(std::move(task));
    timer->SetMode(Timer::ModeMultiple);
    return timer;
}
