#pragma once
// A rack for tests until the rack window exists: every control the drawn controls look up,
// with its name, index, size and backdrop, registered in a control registry that is the
// rack's while the test rack lives; it is also ModPrefs::myRack(), answering the controls'
// roles. Rack devices are fakes whose minimised and hidden states a test sets. The knobs
// and faders are the real ones; controls of classes not built yet are plain drawn
// canvases, the decks recording ones; a test may make any control itself (`make`).
// Each control's Open runs once.
#include "controls/ControlRegistry.h"
#include "controls/PressButtonCanvas.h"
#include "controls/RackDeviceLayout.h"
#include "controls/StartStopTimer.h"
#include "rack/Rack.h"

#include <QWidget>

#include <functional>
#include <memory>

class FakeRackDevice : public QObject, public RackDeviceLayout, public RackDevice {
public:
    bool minimised = false;
    bool hidden = false;
    bool Minimised() const override { return minimised; }
    bool Hidden() const override { return hidden; }
};

// "CDPlayer" until the deck exists: its layout is its deck pair's; it records what the
// other controls ask of it ("SetTempo 0").
class TestDeckCanvas : public PressButtonCanvas, public RackDeviceLayout, public RackDeck {
public:
    bool Minimised() const override;

    bool isStuttering = false;
    bool outputIsCue = false;
    QStringList calls;

    bool IsPlaying() const override { return false; }
    bool IsStuttering() const override { return isStuttering; }
    bool OutputIsCue() const override { return outputIsCue; }
    int PlayMode() const override { return kSingle; }
    void CueSong() override { calls << QStringLiteral("CueSong"); }
    void PlayPauseSong() override { calls << QStringLiteral("PlayPauseSong"); }
    void SetIsPaused() override { calls << QStringLiteral("SetIsPaused"); }
    void NextTrack() override { calls << QStringLiteral("NextTrack"); }
    void RunNewAutoTrackStarter() override { calls << QStringLiteral("RunNewAutoTrackStarter"); }
    void SetTempo(double bend) override { calls << QStringLiteral("SetTempo %1").arg(bend); }
};

class TestRack : public Rack {
public:
    using Make = std::function<DrawnCanvas*(const QString& name, int index, QWidget* parent)>;

    explicit TestRack(const Make& make = {});
    ~TestRack() override;
    TestRack(const TestRack&) = delete;
    TestRack& operator=(const TestRack&) = delete;

    RackControl* Control(std::string_view name, int index) const override;

    QWidget& Window() { return *window_; }
    ControlRegistry& Controls() { return registry_; }
    FakeRackDevice& Device(const QString& name, int index);
    template <class T>
    T& Control(const QString& name, int index = ControlRegistry::kNoIndex) {
        return registry_.Get<T>(name, index);
    }
    TestDeckCanvas& Deck(int deck) { return Control<TestDeckCanvas>(QStringLiteral("CDPlayer"), deck); }
    // Closes the rack: lookups find no rack from now on (the controls stay alive).
    void Close();

private:
    std::unique_ptr<QWidget> window_;
    ControlRegistry registry_;
};
