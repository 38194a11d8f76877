// Prints the cost of opening each preference window against a baseline measured in this
// run: a plain QDialog with the same number and kinds of controls (texts, group boxes,
// combo boxes, buttons, one tab widget), made in one loop, built and grabbed offscreen.
//   output window ratio = (construction with its device popups filled from a 4-device
//                          list, tab captions, first grab) / baseline (target <= 2.0).
// Exits with 1 when a figure misses its target. Build it without sanitizers.
#include "audio/FakeAudioHardware.h"
#include "audio/ModOutputs.h"
#include "audio/environment/AmbiroEnvironment.h"
#include "prefs/output/OutputPreferencesLayout.h"
#include "prefs/output/OutputPreferencesWindow.h"
#include "rack/RackFollowUps.h"
#include "support/BestTime.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <cstdio>

namespace {

constexpr int kRuns = 7; // the best of several: the machine is shared
constexpr int kWindowsPerRun = 10;
constexpr double kTarget = 2.0;

// The baseline: one plain control of each row's kind, at the row's place, one tab widget.
void OpenPlainDialog() {
    using OutputPreferencesLayout::Kind;
    QDialog dialog;
    dialog.setFixedSize(OutputPreferencesWindow::kWidth, OutputPreferencesWindow::kHeight);
    auto* tabs = new QTabWidget(&dialog);
    tabs->setGeometry(OutputPreferencesLayout::kTabPanelBounds);
    for (int page = 0; page < OutputPreferencesLayout::kPageCount; ++page)
        tabs->addTab(new QWidget(tabs), QStringLiteral("Page"));
    for (const OutputPreferencesLayout::Control& row : OutputPreferencesLayout::Controls()) {
        QWidget* control = nullptr;
        switch (row.kind) {
        case Kind::StaticText:
        case Kind::OneLineText:
        case Kind::Bullet:
            control = new QLabel(QStringLiteral("Text of the control"), &dialog);
            break;
        case Kind::GroupBox:
            control = new QGroupBox(QStringLiteral("Caption"), &dialog);
            break;
        case Kind::DevicePopup:
        case Kind::MonoChannelPopup:
        case Kind::PairChannelPopup:
            control = new QComboBox(&dialog);
            break;
        case Kind::PushButton:
            control = new QPushButton(QStringLiteral("Button"), &dialog);
            break;
        }
        control->setGeometry(row.bounds);
    }
    const QPixmap grab = dialog.grab();
    (void)grab;
}

void OpenOutputWindow() {
    AmbiroEnvironment environment;
    RackFollowUpsStandIn rack;
    OutputPreferencesWindow window(environment, rack);
    const QPixmap grab = window.grab();
    (void)grab;
}

double BestSeconds(void (*open)()) {
    return testsupport::BestWallSeconds(kRuns, [open] {
        for (int i = 0; i < kWindowsPerRun; ++i)
            open();
    });
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const FakeAudioHardware hardware(
        {FakeAudioHardware::Device(1, "A", 2), FakeAudioHardware::Device(2, "B", 4),
         FakeAudioHardware::Device(3, "C", 6), FakeAudioHardware::Device(4, "D", 8)});
    if (!ModOutputs::FindAllOutputDevices() || ModOutputs::GetNumberOfOutputDevices() != 4) {
        std::fprintf(stderr, "the 4-device list could not be made\n");
        return 1;
    }
    // One of each first, so that neither side pays for loading fonts and styles.
    OpenPlainDialog();
    OpenOutputWindow();
    const double baseline = BestSeconds(&OpenPlainDialog);
    const double window = BestSeconds(&OpenOutputWindow);
    const double ratio = window / baseline;
    std::printf("plain dialog          %.2f ms\n", 1000 * baseline / kWindowsPerRun);
    std::printf("output window         %.2f ms\n", 1000 * window / kWindowsPerRun);
    std::printf("output window ratio   %.2f (target <= %.1f)\n", ratio, kTarget);
    return ratio <= kTarget ? 0 : 1;
}
