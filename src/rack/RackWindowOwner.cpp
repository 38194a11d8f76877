/*
 * Creates the rack window, closes it and passes follow-ups on to it. Closing and the follow-ups go
 * through Open() first, so they do nothing once the rack is gone or no longer the current one.
 */
#include "rack/RackWindowOwner.h"

#include "controls/StartStopTimer.h"
#include "deck/QuendalF.h"
#include "rack/RackMainWindow.h"
#include "rack/devices/RackDeviceCanvas.h"

RackWindowOwner::~RackWindowOwner() {
    // The QPointer is null if the window was destroyed earlier, and deleting null does nothing.
    delete rack_.data();
}

void RackWindowOwner::CreateAndShowRack() {
    rack_ = new RackMainWindow();
    rack_->Initialise();
    rack_->show();
}

void RackWindowOwner::CloseRack() {
    RackMainWindow* rack = Open();
    // True from Event_CancelClose leaves the rack open and shown.
    if (!rack || rack->Event_CancelClose(true))
        return;
    rack->Event_Close();
    rack->hide();
}

QWidget* RackWindowOwner::Rack() const {
    return Open();
}

RackMainWindow* RackWindowOwner::Open() const {
    // CloseRack only hides the window, so the pointer outlives the close and being non-null is not
    // enough: it must also be the current rack.
    return rack_ && RackMainWindow::Current() == rack_.data() ? rack_.data() : nullptr;
}

void RackWindowOwner::EmptyCDPlayer(int deck) {
    if (RackMainWindow* rack = Open())
        rack->Deck(deck).EmptyCDPlayer();
}

void RackWindowOwner::SuggestVUTimerStop() {
    if (RackMainWindow* rack = Open())
        rack->Get<StartStopTimer>(QStringLiteral("MultiVUTimer")).SuggestStop();
}

void RackWindowOwner::ShowRackDevice(std::string_view name, int index) {
    if (RackMainWindow* rack = Open())
        rack->Checked<RackDeviceCanvas>(name, index).Show();
}

void RackWindowOwner::HideRackDevice(std::string_view name, int index) {
    if (RackMainWindow* rack = Open())
        rack->Checked<RackDeviceCanvas>(name, index).Hide();
}

void RackWindowOwner::RefreshRack() {
    if (RackMainWindow* rack = Open())
        rack->update();
}
