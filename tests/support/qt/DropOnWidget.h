#pragma once
// Plays the user of the program's drags: records each drag (its picture, hot spot and items) and
// drops it on a target widget, entering it first as the window system does.
#include "core/DragItems.h"
#include "core/DragService.h"

#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QWidget>

#include <vector>

class DropOnWidget : public DragService::Performer {
public:
    explicit DropOnWidget(QWidget& target) : target_(target) {}

    int drags = 0;
    QImage picture;
    QPoint hotSpot;
    // The items of the last drag.
    std::vector<DragItem> carried;

    Qt::DropAction PerformDrag(QWidget&, const QMimeData& data, const QPixmap& pixmap, QPoint spot,
                               Qt::DropActions actions) override {
        ++drags;
        picture = pixmap.toImage();
        hotSpot = spot;
        carried = DragItems::Read(data).value_or(std::vector<DragItem>());
        QDragEnterEvent enter(QPoint(5, 5), actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target_, &enter);
        if (!enter.isAccepted())
            return Qt::IgnoreAction;
        QDropEvent drop(QPointF(5, 5), actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target_, &drop);
        return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    }

private:
    QWidget& target_;
};
