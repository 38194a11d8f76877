#pragma once
// The rack window as start-up, quit and the preference windows reach it: creates the one
// rack, initialises and shows it, closes it at quit, and carries out the follow-ups of a
// change of preferences while it exists.
#include "roles/rack/RackWindow.h"

#include <QPointer>

class RackMainWindow;

class RackWindowOwner : public RackWindow, private RackFollowUps {
public:
    ~RackWindowOwner() override;
    void CreateAndShowRack() override;
    void CloseRack() override;
    QWidget* Rack() const override;
    RackFollowUps& FollowUps() override { return *this; }

private:
    void EmptyCDPlayer(int deck) override;
    void SuggestVUTimerStop() override;
    void ShowRackDevice(std::string_view name, int index) override;
    void HideRackDevice(std::string_view name, int index) override;
    void RefreshRack() override;
    // The window while it is the rack (from creation to its Close), else null.
    RackMainWindow* Open() const;

    QPointer<RackMainWindow> rack_;
};
