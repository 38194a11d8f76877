/*
 * Checks that DragService::Run hands a drag to the installed performer and returns that
 * performer's answer. ScopedPerformer installs one for a scope: a nested one takes over, and the
 * outer one is back when the inner scope ends. The performers must therefore be declared before
 * their scopes, so that they outlive them.
 */
#include "core/DragService.h"

#include <QMimeData>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Plays the user of a drag: records what it was given and answers `answer`.
class RecordingPerformer : public DragService::Performer {
public:
    explicit RecordingPerformer(Qt::DropAction answer) : answer_(answer) {}

    Qt::DropAction PerformDrag(QWidget& source, const QMimeData& data, const QPixmap& picture, QPoint hotSpot,
                               Qt::DropActions actions) override {
        source_ = &source;
        // The test looks at these after Run has returned, when the data handed over may be gone,
        // so the contents are copied and not referenced.
        text_ = data.text();
        pictureSize_ = picture.size();
        hotSpot_ = hotSpot;
        actions_ = actions;
        return answer_;
    }

    Qt::DropAction answer_;
    QWidget* source_ = nullptr;
    QString text_;
    QSize pictureSize_;
    QPoint hotSpot_;
    Qt::DropActions actions_;
};

std::unique_ptr<QMimeData> TextData(const QString& text) {
    auto data = std::make_unique<QMimeData>();
    data->setText(text);
    return data;
}

} // namespace

TEST(DragService, AnInstalledPerformerPlaysTheDragAndTheOneBeforeComesBack) {
    QWidget source;
    RecordingPerformer outer(Qt::MoveAction);
    DragService::ScopedPerformer outerScope(outer);
    {
        RecordingPerformer inner(Qt::CopyAction);
        DragService::ScopedPerformer innerScope(inner);
        EXPECT_EQ(
            DragService::Run(source, TextData("12\n7"), QPixmap(26, 26), QPoint(13, 16), Qt::CopyAction),
            Qt::CopyAction);
        EXPECT_EQ(inner.source_, &source);
        EXPECT_EQ(inner.text_, "12\n7");
        EXPECT_EQ(inner.pictureSize_, QSize(26, 26));
        EXPECT_EQ(inner.hotSpot_, QPoint(13, 16));
        EXPECT_EQ(inner.actions_, Qt::DropActions(Qt::CopyAction));
        // The inner performer handled the drag alone; nothing was passed on to the outer one.
        EXPECT_EQ(outer.source_, nullptr);
    }
    EXPECT_EQ(DragService::Run(source, TextData("3"), QPixmap(), QPoint()), Qt::MoveAction);
    EXPECT_EQ(outer.text_, "3");
}
