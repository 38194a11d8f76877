#pragma once
// The search field's pause timer: started single for 500 ms by a text change, it hands the
// text of that change to the library grid ("RackLibraryDataGrid"), or drops it when no rack
// window exists. Main thread only.
#include "core/time/Timer.h"

#include <QString>

class SearchTextChangeTimer : public Timer {
public:
    QString SearchText;

    // True while the action runs: the grid's query may run event loops in which the user types
    // again, and the field must then not destroy the timer under its own action.
    bool Firing() const { return firing_; }

protected:
    void Event_Action() override;

private:
    bool firing_ = false;
};
