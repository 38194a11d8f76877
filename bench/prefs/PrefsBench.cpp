// Prints the cost of opening each preference window against a baseline measured in this
// run: a plain QDialog with the same number and kinds of controls (texts, group boxes,
// combo boxes, buttons, one tab widget), made in one loop, built and grabbed offscreen.
//   output window ratio = (construction with its device popups filled from a 4-device
//                          list, tab captions, first grab) / baseline (target <= 2.0).
//   controller options window ratio = (20 options, half check boxes and half popups of
//                          8 rows, built, sized, first grab) / a plain dialog with the same
//                          controls (target <= 2.0).
// The window and its plain dialog are opened in turns, round after round; each figure is the
// median of the rounds' ratios with its noise margin: the machine is shared. Exits with 1 when
// a figure misses its target by more than the margin. Build it without sanitizers.
#include "app/AmbiroEnvironment.h"
#include "audio/FakeAudioHardware.h"
#include "audio/ModOutputs.h"
#include "controllerprefs/DJControllerIdentity.h"
#include "controllerprefs/DJControllerPreferenceCheckbox.h"
#include "controllerprefs/DJControllerPreferencePopupMenu.h"
#include "controllerprefs/DJControllerPreferencesWindow.h"
#include "prefswindows/output/OutputPreferencesLayout.h"
#include "prefswindows/output/OutputPreferencesWindow.h"
#include "subsystems/Subsystems.h"
#include "support/Medians.h"
#include "support/qt/NoRackFollowUps.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kRounds = 11;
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
    NoRackFollowUps rack;
    OutputPreferencesWindow window(environment, rack);
    const QPixmap grab = window.grab();
    (void)grab;
}

// The controller options window's rows: 20 options, check boxes and popups in turn.
constexpr int kOptionCount = 20;
constexpr int kRowsPerPopup = 8;

class BenchController : public DJControllerIdentity {
public:
    uint32_t GetUniqueID() const override { return 0x58593132; }
};

struct ControllerOptions {
    ControllerOptions() {
        for (int i = 0; i < kOptionCount; ++i) {
            const QString prefName = QStringLiteral("Option%1").arg(i);
            if (i % 2 == 0) {
                checkBoxes.push_back(std::make_unique<DJControllerPreferenceCheckbox>(
                    controller, prefName, QStringLiteral("Switch number %1").arg(i), true));
                continue;
            }
            auto popup = std::make_unique<DJControllerPreferencePopupMenu>(
                controller, DJControllerPreference::kNumericPopupMenu, prefName,
                QStringLiteral("Choice number %1").arg(i), QStringLiteral("3"));
            for (int row = 0; row < kRowsPerPopup; ++row)
                popup->AddMenuItem(QString::number(row), QString::number(row));
            popup->CurrentValue = QStringLiteral("5");
            popups.push_back(std::move(popup));
        }
    }
    BenchController controller;
    std::vector<std::unique_ptr<DJControllerPreferenceCheckbox>> checkBoxes;
    std::vector<std::unique_ptr<DJControllerPreferencePopupMenu>> popups;
};

ControllerOptions& BenchOptions() {
    static ControllerOptions options;
    return options;
}

// The baseline: the group box, a check box or a label and a combo box with the same rows
// per option at the same places, the two buttons.
void OpenPlainOptionsDialog() {
    QDialog dialog;
    const int height = 102 + 40 * kOptionCount;
    dialog.setFixedSize(DJControllerPreferencesWindow::kWidth, height);
    auto* box = new QGroupBox(QStringLiteral("Options for Bench"), &dialog);
    box->setGeometry(20, 14, 560, height - 70);
    int top = DJControllerPreferencesWindow::kFirstRowTop;
    for (int i = 0; i < kOptionCount; ++i, top += DJControllerPreferencesWindow::kRowSpacing) {
        if (i % 2 == 0) {
            auto* check = new QCheckBox(QStringLiteral("Switch number %1").arg(i), &dialog);
            check->setGeometry(40, top, 520, 20);
            check->setChecked(true);
            continue;
        }
        auto* label = new QLabel(QStringLiteral("Choice number %1").arg(i), &dialog);
        label->setGeometry(40, top, 328, 20);
        auto* combo = new QComboBox(&dialog);
        combo->setGeometry(380, top, 180, 20);
        for (int row = 0; row < kRowsPerPopup; ++row)
            combo->addItem(QString::number(row));
        combo->setCurrentIndex(5);
    }
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
    cancel->setGeometry(388, height - 40, 90, 20);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setGeometry(490, height - 40, 90, 20);
    const QPixmap grab = dialog.grab();
    (void)grab;
}

void OpenControllerOptionsWindow() {
    ControllerOptions& options = BenchOptions();
    DJControllerPreferencesWindow window;
    window.setWindowTitle(QStringLiteral("Bench"));
    for (int i = 0; i < kOptionCount; ++i) {
        if (i % 2 == 0)
            window.AddPreferenceCheckBox(*options.checkBoxes[i / 2]);
        else
            window.AddPreferencePopupMenu(*options.popups[i / 2]);
    }
    window.ResizeToControls();
    const QPixmap grab = window.grab();
    (void)grab;
}

void Repeat(void (*open)()) {
    for (int i = 0; i < kWindowsPerRun; ++i)
        open();
}

// Times `window` against its plain dialog, prints both and their ratio; whether the ratio
// meets the target.
bool MeetsTarget(const char* name, void (*plain)(), void (*window)()) {
    // One of each first, so that neither side pays for loading fonts and styles.
    plain();
    window();
    const std::vector<std::vector<double>> seconds =
        testsupport::WallSecondsInTurns(kRounds, {[plain] { Repeat(plain); }, [window] { Repeat(window); }});
    const testsupport::Figure ratio = testsupport::RatioFigure(seconds[1], seconds[0]);
    std::printf("%-22s plain dialog %.2f ms, window %.2f ms (medians), %s\n", name,
                1000 * testsupport::Median(seconds[0]) / kWindowsPerRun,
                1000 * testsupport::Median(seconds[1]) / kWindowsPerRun,
                testsupport::RatioText(ratio, seconds[0].size(), kTarget).c_str());
    return ratio.met(kTarget);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The program's own subsystems, as its main() installs them.
    Subsystems::Install(Subsystems::Standard());
    const FakeAudioHardware hardware(
        {FakeAudioHardware::Device(1, "A", 2), FakeAudioHardware::Device(2, "B", 4),
         FakeAudioHardware::Device(3, "C", 6), FakeAudioHardware::Device(4, "D", 8)});
    if (!ModOutputs::FindAllOutputDevices() || ModOutputs::GetNumberOfOutputDevices() != 4) {
        std::fprintf(stderr, "the 4-device list could not be made\n");
        return 1;
    }
    const bool outputMet = MeetsTarget("output window", &OpenPlainDialog, &OpenOutputWindow);
    const bool optionsMet =
        MeetsTarget("options window", &OpenPlainOptionsDialog, &OpenControllerOptionsWindow);
    return outputMet && optionsMet ? 0 : 1;
}
