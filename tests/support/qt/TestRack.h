#pragma once
// A rack for tests until the rack window exists: every control the drawn controls look up,
// with its name, index, size and backdrop, registered in a control registry that is the
// rack's while the test rack lives. Rack devices are fakes whose minimised and hidden
// states a test sets. Controls of classes not built yet are plain drawn canvases; a test
// may make any control itself (`make`). Each press-button canvas's Open runs once.
#include "controls/ControlRegistry.h"
#include "controls/PressButtonCanvas.h"
#include "controls/RackDeviceLayout.h"
#include "controls/StartStopTimer.h"

#include <QWidget>

#include <functional>
#include <memory>

class FakeRackDevice : public QObject, public RackDeviceLayout {
public:
    bool minimised = false;
    bool hidden = false;
    bool Minimised() const override { return minimised; }
};

// "CDPlayer" until the deck exists: its layout is its deck pair's.
class TestDeckCanvas : public PressButtonCanvas, public RackDeviceLayout {
public:
    bool Minimised() const override;
};

class TestRack {
public:
    using Make = std::function<DrawnCanvas*(const QString& name, int index, QWidget* parent)>;

    explicit TestRack(const Make& make = {});
    ~TestRack();

    QWidget& Window() { return *window_; }
    ControlRegistry& Controls() { return registry_; }
    FakeRackDevice& Device(const QString& name, int index);
    template <class T>
    T& Control(const QString& name, int index = ControlRegistry::kNoIndex) {
        return registry_.Get<T>(name, index);
    }
    // Closes the rack: lookups find no rack from now on (the controls stay alive).
    void Close() { ControlRegistry::SetRack(nullptr); }

private:
    std::unique_ptr<QWidget> window_;
    ControlRegistry registry_;
};
