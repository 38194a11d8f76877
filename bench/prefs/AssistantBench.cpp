// Prints the cost of the setup assistant against baselines measured in this run.
//   opening ratio = (construction, opening with its device search on a 4-device list,
//                   first grab) / a plain QDialog with the same controls: static texts
//                   with the same words, sizes, weights and wrapping, radio buttons, check
//                   boxes, combo boxes and a two-column list holding the four devices,
//                   buttons with their words, and a 13-page stack (target <= 2.0).
//   Rescan ratio  = the assistant's Rescan on the real device list / PortAudio's own
//                   initialise, enumerate and terminate (target <= 1.3); skipped when
//                   PortAudio finds no ALSA device (on a machine without a sound card,
//                   ALSA_CONFIG_PATH naming a file of PCMs over ALSA's "null" plug-in
//                   gives it devices to list).
// Both sides of a figure are timed in turns, in processor time; the figure is the median
// of the turns' ratios, with its noise margin: the machine is shared. Exits with 1 when a
// figure misses its target by more than the margin. Build it without sanitizers.
#include "audio/FakeAudioHardware.h"
#include "audio/ModOutputs.h"
#include "prefswindows/assistant/SetupAssistantLayout.h"
#include "prefswindows/assistant/SetupAssistantWindow.h"
#include "subsystems/Subsystems.h"
#include "support/Medians.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <alsa/asoundlib.h>
#include <jack/jack.h>
#include <portaudio.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <optional>
#include <utility>

namespace {

constexpr int kTurns = 15;
constexpr int kWindowsPerTurn = 10;
constexpr int kRescansPerTurn = 5;
constexpr double kOpeningTarget = 2.0;
constexpr double kRescanTarget = 1.3;

// Each side's processor seconds turn by turn, the two sides taking turns so that a change
// in the machine's load reaches both. `before` runs untimed before each baseline turn and
// `after` after it.
struct Turns {
    std::vector<double> baseline, ours;
    testsupport::Figure ratio() const { return testsupport::RatioFigure(ours, baseline); }
};

Turns InTurns(
    const std::function<void()>& baseline, const std::function<void()>& ours,
    const std::function<void()>& before = [] {}, const std::function<void()>& after = [] {}) {
    const std::vector<std::vector<double>> seconds =
        testsupport::InTurns(kTurns, {[&] {
                                          before();
                                          const double taken = testsupport::ProcessorSeconds(baseline);
                                          after();
                                          return taken;
                                      },
                                      [&] { return testsupport::ProcessorSeconds(ours); }});
    return {seconds[0], seconds[1]};
}

// A text's size in pixels, weight and wrapping, as the assistant's styles set them.
struct TextStyle {
    SetupAssistantLayout::Style style;
    int pixelSize;
    bool bold, wraps;
};
constexpr TextStyle kTextStyles[] = {
    {SetupAssistantLayout::Style::Title, 14, true, false},
    {SetupAssistantLayout::Style::Body, 13, false, true},
    {SetupAssistantLayout::Style::Note, 11, false, true},
    {SetupAssistantLayout::Style::Label, 13, false, false},
    {SetupAssistantLayout::Style::ProgressCurrent, 13, true, false},
    {SetupAssistantLayout::Style::SmallOneLine, 11, false, false},
    {SetupAssistantLayout::Style::Advice, 16, true, true},
    {SetupAssistantLayout::Style::Button, 13, false, false},
    {SetupAssistantLayout::Style::Popup, 12, false, false},
};

const QStringList kDeviceNames = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                  QStringLiteral("D")};

// The assistant's baseline: one plain control of each row's kind at the row's place, the
// page controls on the pages of one stack.
void OpenPlainAssistantDialog() {
    using SetupAssistantLayout::Kind;
    QDialog dialog;
    dialog.setFixedSize(SetupAssistantWindow::kWidth, SetupAssistantWindow::kHeight);
    auto* pages = new QStackedWidget(&dialog);
    pages->setGeometry(SetupAssistantLayout::kPagePanelBounds);
    for (int page = 0; page < SetupAssistantLayout::kPageCount; ++page)
        pages->addWidget(new QWidget(pages));
    for (const SetupAssistantLayout::Control& row : SetupAssistantLayout::Controls()) {
        QWidget* parent = row.page == SetupAssistantLayout::kNoPage ? &dialog : pages->widget(row.page);
        QWidget* control = nullptr;
        const QString text = row.text != nullptr ? row.text() : QString();
        switch (row.kind) {
        case Kind::StaticText: {
            auto* label = new QLabel(text, parent);
            for (const TextStyle& style : kTextStyles)
                if (style.style == row.style)
                    label->setWordWrap(style.wraps);
            control = label;
            break;
        }
        case Kind::RadioButton:
            control = new QRadioButton(parent);
            break;
        case Kind::CheckBox:
            control = new QCheckBox(parent);
            break;
        case Kind::RowTagPopup:
        case Kind::PairChannelPopup:
            control = new QComboBox(parent);
            break;
        case Kind::DevicePopup: {
            auto* popup = new QComboBox(parent);
            popup->addItems(kDeviceNames);
            control = popup;
            break;
        }
        case Kind::ListBox: {
            auto* list = new QTreeWidget(parent);
            list->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Channels")});
            for (const QString& name : kDeviceNames)
                list->addTopLevelItem(new QTreeWidgetItem({name, QStringLiteral("2")}));
            control = list;
            break;
        }
        case Kind::PushButton:
            control = new QPushButton(text, parent);
            break;
        }
        for (const TextStyle& style : kTextStyles)
            if (style.style == row.style) {
                QFont font = control->font();
                font.setPixelSize(style.pixelSize);
                font.setBold(style.bold);
                control->setFont(font);
            }
        control->setGeometry(row.bounds.translated(row.page == SetupAssistantLayout::kNoPage
                                                       ? QPoint()
                                                       : -SetupAssistantLayout::kPagePanelBounds.topLeft()));
    }
    const QPixmap grab = dialog.grab();
    (void)grab;
}

void OpenSetupAssistant() {
    SetupAssistantWindow window;
    const QPixmap grab = window.grab();
    (void)grab;
}

// PortAudio's own look at the devices, as the device search makes it: every output
// device's information and its host's.
void PortAudioInitialiseEnumerateTerminate() {
    if (Pa_Initialize() != paNoError)
        return;
    for (PaDeviceIndex i = 0; i < Pa_GetDeviceCount(); ++i)
        if (const PaDeviceInfo* info = Pa_GetDeviceInfo(i))
            (void)Pa_GetHostApiInfo(info->hostApi);
    Pa_Terminate();
}

// ALSA and JACK report every device they cannot open while PortAudio looks: kept off the
// console on both sides, as the device search keeps them.
void QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}
void QuietJackMessage(const char*) {}

// Whether PortAudio lists a device of ALSA's; PortAudio is left as it was found.
bool PortAudioFindsAlsa() {
    snd_lib_error_set_handler(QuietAlsaError);
    jack_set_error_function(QuietJackMessage);
    jack_set_info_function(QuietJackMessage);
    setenv("JACK_NO_START_SERVER", "1", 0);
    if (Pa_Initialize() != paNoError)
        return false;
    bool found = false;
    for (PaDeviceIndex i = 0; i < Pa_GetDeviceCount(); ++i) {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
        const PaHostApiInfo* host = info != nullptr ? Pa_GetHostApiInfo(info->hostApi) : nullptr;
        found = found || (host != nullptr && host->type == paALSA && info->maxOutputChannels > 0);
    }
    Pa_Terminate();
    return found;
}

// The Rescan figure; none when PortAudio finds no ALSA device.
std::optional<testsupport::Figure> RescanRatio() {
    if (!PortAudioFindsAlsa()) {
        std::printf("Rescan                skipped: PortAudio finds no ALSA device\n");
        return std::nullopt;
    }
    SetupAssistantWindow window; // on the real device list: its opening scans once
    // A scan leaves PortAudio initialised for the devices to play, and PortAudio counts its
    // initialisations: the baseline must start it afresh, so the one the scans left is ended
    // before each baseline turn and made again after it, untimed.
    const Turns turns = InTurns(
        [] {
            for (int i = 0; i < kRescansPerTurn; ++i)
                PortAudioInitialiseEnumerateTerminate();
        },
        [&window] {
            for (int i = 0; i < kRescansPerTurn; ++i)
                window.RescanPushButton_Action();
        },
        [] { Pa_Terminate(); }, [] { Pa_Initialize(); });
    std::printf("PortAudio look        %.2f ms (median)\n",
                1000 * testsupport::Median(turns.baseline) / kRescansPerTurn);
    std::printf("Rescan                %.2f ms (median)\n",
                1000 * testsupport::Median(turns.ours) / kRescansPerTurn);
    return turns.ratio();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The program's own subsystems, as its main() installs them.
    Subsystems::Install(Subsystems::Standard());
    bool met = true;
    {
        const FakeAudioHardware hardware(
            {FakeAudioHardware::Device(1, "A", 2), FakeAudioHardware::Device(2, "B", 4),
             FakeAudioHardware::Device(3, "C", 6), FakeAudioHardware::Device(4, "D", 8)});
        if (!ModOutputs::FindAllOutputDevices() || ModOutputs::GetNumberOfOutputDevices() != 4) {
            std::fprintf(stderr, "the 4-device list could not be made\n");
            return 1;
        }
        // One of each first, so that neither side pays for loading fonts, styles and pictures.
        OpenPlainAssistantDialog();
        OpenSetupAssistant();
        const Turns turns = InTurns(
            [] {
                for (int i = 0; i < kWindowsPerTurn; ++i)
                    OpenPlainAssistantDialog();
            },
            [] {
                for (int i = 0; i < kWindowsPerTurn; ++i)
                    OpenSetupAssistant();
            });
        std::printf("plain dialog          %.2f ms (median)\n",
                    1000 * testsupport::Median(turns.baseline) / kWindowsPerTurn);
        std::printf("setup assistant       %.2f ms (median)\n",
                    1000 * testsupport::Median(turns.ours) / kWindowsPerTurn);
        std::printf("opening               %s\n",
                    testsupport::RatioText(turns.ratio(), kTurns, kOpeningTarget).c_str());
        met = met && turns.ratio().met(kOpeningTarget);
    }
    if (const std::optional<testsupport::Figure> rescan = RescanRatio()) {
        std::printf("Rescan                %s\n",
                    testsupport::RatioText(*rescan, kTurns, kRescanTarget).c_str());
        met = met && rescan->met(kRescanTarget);
    }
    return met ? 0 : 1;
}
