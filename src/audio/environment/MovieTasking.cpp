/*
 * Runs one task from two sources, a repeating timer and a wake descriptor, both ended by
 * destroying the returned timer.
 */
#include "audio/environment/MovieTasking.h"

#include "core/time/Timer.h"
#include "media/MoviesTaskWake.h"

#include <QSocketNotifier>

namespace {
constexpr int kTaskingPeriodMs = 10;
} // namespace

std::unique_ptr<QObject> StartMovieTasking(std::function<void()> task) {
    auto timer = std::make_unique<Timer>();
    timer->SetPeriod(kTaskingPeriodMs);
    timer->SetAction(task);
    timer->SetMode(Timer::ModeMultiple);
    const int wake = platform::media::MoviesTaskWakeDescriptor();
    if (wake >= 0) {
        // The timer is the notifier's parent and deletes it.
        auto* notifier = new QSocketNotifier(wake, QSocketNotifier::Read, timer.get());
        QObject::connect(notifier, &QSocketNotifier::activated, timer.get(), [task = std::move(task)] {
            // Cleared before the task runs, so a wake arriving meanwhile still triggers another
            // round.
            platform::media::ClearMoviesTaskWake();
            task();
        });
    }
    return timer;
}
