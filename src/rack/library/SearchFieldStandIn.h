#pragma once
// Stands in for the library's search field in the rack until the field itself exists: a plain
// box in the rack's colours.
#include "rack/Rack.h"

#include <QWidget>

class SearchFieldStandIn : public QWidget, public RackControl {
public:
    explicit SearchFieldStandIn(QWidget* parent = nullptr);
};
