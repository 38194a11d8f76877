#include "audio/environment/MovieTasking.h"

#include <QTimer>

namespace {
constexpr int kTaskingPeriodMs = 10;
} // namespace

std::unique_ptr<QObject> StartMovieTasking(std::function<void()> task) {
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(kTaskingPeriodMs);
    QObject::connect(timer.get(), &QTimer::timeout, timer.get(), std::move(task));
    timer->start();
    return timer;
}
