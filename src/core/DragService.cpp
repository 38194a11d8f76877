#include "core/DragService.h"

#include <QDrag>
#include <QMimeData>
#include <QWidget>

namespace DragService {

namespace {
Performer* installedPerformer = nullptr;
// The data of the drag in progress; drags run one at a time, on the main thread.
const QMimeData* runningData = nullptr;

// Marks `data` as the running drag's for the scope's life.
class RunningDrag {
public:
    explicit RunningDrag(const QMimeData* data) : previous_(runningData) { runningData = data; }
    ~RunningDrag() { runningData = previous_; }
    RunningDrag(const RunningDrag&) = delete;
    RunningDrag& operator=(const RunningDrag&) = delete;

private:
    const QMimeData* previous_;
};
} // namespace

bool IsOurRunningDrag(const QMimeData* data) {
    return data != nullptr && data == runningData;
}

Qt::DropAction Run(QWidget& source, std::unique_ptr<QMimeData> data, const QPixmap& picture, QPoint hotSpot,
                   Qt::DropActions actions) {
    const RunningDrag running(data.get());
    if (installedPerformer != nullptr)
        return installedPerformer->PerformDrag(source, *data, picture, hotSpot, actions);
    // QDrag takes the data; Qt deletes the drag itself once exec has returned. Within the
    // program a drop sees the drag's own data object.
    auto* drag = new QDrag(&source);
    drag->setMimeData(data.release());
    if (!picture.isNull()) {
        drag->setPixmap(picture);
        drag->setHotSpot(hotSpot);
    }
    return drag->exec(actions);
}

ScopedPerformer::ScopedPerformer(Performer& performer) : previous_(installedPerformer) {
    installedPerformer = &performer;
}

ScopedPerformer::~ScopedPerformer() {
    installedPerformer = previous_;
}

} // namespace DragService
