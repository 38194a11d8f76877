#include "core/DragService.h"

#include <QDrag>
#include <QMimeData>
#include <QWidget>

namespace DragService {

namespace {
Performer* installedPerformer = nullptr;
} // namespace

Qt::DropAction Run(QWidget& source, std::unique_ptr<QMimeData> data, const QPixmap& picture, QPoint hotSpot,
                   Qt::DropActions actions) {
    if (installedPerformer != nullptr)
        return installedPerformer->PerformDrag(source, *data, picture, hotSpot, actions);
    // QDrag takes the data; Qt deletes the drag itself once exec has returned.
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
