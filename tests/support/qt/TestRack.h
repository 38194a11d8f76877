#pragma once
// A rack for tests until the rack window exists: every control the drawn controls look up,
// with its name, index, size and backdrop, registered in a control registry that is the
// rack's while the test rack lives; it is also ModPrefs::myRack(), answering the controls'
// roles. Rack devices and hide buttons are fakes whose states a test sets. The decks, knobs,
// faders, title lines, both timers, position sliders, jog wheels, cue switches and meters are
// the real ones (the decks' transport also records its calls); controls of classes not
// built yet are plain drawn canvases; a test may make any control itself (`make`). Each
// control's Open runs once. The twelve movie players are the real ones.
#include "controls/ControlRegistry.h"
#include "controls/CurrentTrackText.h"
#include "controls/PressButtonCanvas.h"
#include "controls/RackDeviceLayout.h"
#include "controls/StartStopTimer.h"
#include "deck/QuendalF.h"
#include "rack/RackContextualMenus.h"

#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

class FakeRackDevice : public QObject, public RackDeviceLayout, public RackDevice {
public:
    bool minimised = false;
    bool hidden = false;
    bool Minimised() const override { return minimised; }
    bool Hidden() const override { return hidden; }
};

class FakeHideButton : public QObject, public RackHideButton {
public:
    int checks = 0;
    void CheckIfHideableStateHasChanged() override { ++checks; }
};

// The real deck, its transport and track changes also recorded ("NextTrack"), and its full
// repaints counted. With `recordOnly` a recorded call does nothing else.
class TestDeck : public QuendalF {
public:
    QStringList calls;
    bool recordOnly = false;
    int repaints = 0;

    void CueSong() override {
        if (Record(QStringLiteral("CueSong")))
            QuendalF::CueSong();
    }
    void PlayPauseSong() override {
        if (Record(QStringLiteral("PlayPauseSong")))
            QuendalF::PlayPauseSong();
    }
    void SetIsPaused() override {
        if (Record(QStringLiteral("SetIsPaused")))
            QuendalF::SetIsPaused();
    }
    void NextTrack() override {
        if (Record(QStringLiteral("NextTrack")))
            QuendalF::NextTrack();
    }
    void PreviousTrack(bool toEnd) override {
        if (Record(QStringLiteral("PreviousTrack %1").arg(toEnd)))
            QuendalF::PreviousTrack(toEnd);
    }
    void RunNewAutoTrackStarter() override {
        if (Record(QStringLiteral("RunNewAutoTrackStarter")))
            QuendalF::RunNewAutoTrackStarter();
    }
    void DrawAllGraphics() override {
        ++repaints;
        QuendalF::DrawAllGraphics();
    }

private:
    // Whether the real call follows.
    bool Record(const QString& call) {
        calls << call;
        return !recordOnly;
    }
};

// A deck's title box: counts its repaints.
class CountingTitleBox : public QObject, public RackRefreshable {
public:
    int refreshes = 0;
    void Refresh() override { ++refreshes; }
};

class TestRack : public RackWithContextualMenus {
public:
    using Make = std::function<DrawnCanvas*(const QString& name, int index, QWidget* parent)>;

    explicit TestRack(const Make& make = {});
    ~TestRack() override;
    TestRack(const TestRack&) = delete;
    TestRack& operator=(const TestRack&) = delete;

    RackControl* Control(std::string_view name, int index) const override;
    int CurrentCDPlayer() const override { return currentCDPlayer_; }
    // Makes `deck` the current deck as the rack's tab keys do: the old deck loses its tab
    // focus, the new one gets it (or only the keyboard focus when it is already current).
    void SetCurrentTabbableControl(int deck) override;
    // Sets the current deck alone.
    void SetCurrentCDPlayer(int deck) { currentCDPlayer_ = deck; }

    QWidget& Window() { return *window_; }
    ControlRegistry& Controls() { return registry_; }
    FakeRackDevice& Device(const QString& name, int index);
    template <class T>
    T& Control(const QString& name, int index = ControlRegistry::kNoIndex) {
        return registry_.Get<T>(name, index);
    }
    TestDeck& Deck(int deck) { return Control<TestDeck>(QStringLiteral("CDPlayer"), deck); }
    FakeHideButton& Hider(int index) { return Control<FakeHideButton>(QStringLiteral("RackHider"), index); }
    CountingTitleBox& TitleBox(int deck) {
        return Control<CountingTitleBox>(QStringLiteral("CDCurrentTrackBox"), deck);
    }
    CurrentTrackText& TitleLine(int deck) {
        return Control<CurrentTrackText>(QStringLiteral("CDCurrentTrackText"), deck);
    }
    // Closes the rack: lookups find no rack from now on (the controls stay alive).
    void Close();

private:
    std::unique_ptr<QWidget> window_;
    ControlRegistry registry_;
    // The controls that are no widgets: the twelve movie players.
    std::map<std::pair<std::string, int>, std::unique_ptr<RackControl>> players_;
    int currentCDPlayer_ = 1;
};
