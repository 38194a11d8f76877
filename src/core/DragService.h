#pragma once
// The one place that runs the program's drags (a track or a column dragged out of the
// library). A drag runs modally: the call returns when the drop happened or was abandoned.
// The offscreen platform carries no drag, so a test installs a Performer, which plays the
// drag's part in place of the user, for instance by delivering a drop to a target widget.
#include <QPixmap>
#include <QPoint>
#include <Qt>

#include <memory>

class QMimeData;
class QWidget;

namespace DragService {

// Drags `data` out of `source` with `picture` under the pointer, `hotSpot` being the pointer's
// place within the picture (pixels). Returns the action the drop took, or Qt::IgnoreAction when
// the drag was abandoned or refused. Main thread only.
Qt::DropAction Run(QWidget& source, std::unique_ptr<QMimeData> data, const QPixmap& picture, QPoint hotSpot,
                   Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction);

// Whether `data` is what a drag run by this program carries now. A drop handler that reads only
// the program's own drags asks this: data dragged in from another program never is.
bool IsOurRunningDrag(const QMimeData* data);

class Performer {
public:
    virtual ~Performer() = default;
    // Called in place of running the drag, with Run's arguments; returns the drop's action.
    virtual Qt::DropAction PerformDrag(QWidget& source, const QMimeData& data, const QPixmap& picture,
                                       QPoint hotSpot, Qt::DropActions actions) = 0;
};

// Sends every drag to `performer` while it lives, then restores the one installed before.
class ScopedPerformer {
public:
    explicit ScopedPerformer(Performer& performer);
    ~ScopedPerformer();
    ScopedPerformer(const ScopedPerformer&) = delete;
    ScopedPerformer& operator=(const ScopedPerformer&) = delete;

private:
    Performer* previous_;
};

} // namespace DragService
