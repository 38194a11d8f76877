// The setup assistant's page flow: Continue and Go Back, the progress steps, the two
// buttons' states, the pitch-lock advice on the way to its page, and the ways out.
#include "controls/StaticText.h"
#include "core/Menu.h"
#include "core/ModLogging.h"
#include "prefswindows/assistant/SetupAssistantWindow.h"
#include "prefswindows/assistant/TextFitting.h"
#include "texts/ModLocalisation.h"

#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeWidget>

#include <algorithm>

namespace {

// The pages, by their place on the page panel.
enum Page {
    // The values are passed straight to setCurrentIndex, so they must follow the order in which
    // the pages lie on the panel. The setup pages are out of numeric order: mode 3 is page 4 and
    // mode 2 is page 5.
    kIntroduction = 0,
    kMixerOptions = 1,
    kOutputDevices = 2,
    kOutputSetupMode1 = 3,
    kOutputSetupMode3 = 4,
    kOutputSetupMode2 = 5,
    kOutputSetupMode4 = 6,
    kPitchLock = 7,
    kiTunesIntegration = 8,
    kiTunesValues = 9,
    kiPodIntegration = 10,
    kiPodValues = 11,
    kConclusion = 12,
};

const QString kQuitItem = QStringLiteral("FileQuit");

} // namespace

void SetupAssistantWindow::ConnectButtons() {
    connect(&controls_.Get<QPushButton>(QStringLiteral("ContinueButton")), &QPushButton::clicked, this,
            [this] { ContinueButton_Action(); });
    connect(&controls_.Get<QPushButton>(QStringLiteral("GoBackButton")), &QPushButton::clicked, this,
            [this] { GoBackButton_Action(); });
}

void SetupAssistantWindow::AddMenuHandlers() {
    // Start-up shows the window with the way out of every start-up window, which lends it the
    // Quit item's shortcut and quits on a close request.
    Menu::Instance()->AddMenuHandler(this, kQuitItem, [this](int) { return _FileQuit_Action(); });
}

void SetupAssistantWindow::Event_EnableMenuItems(Menu& menu) {
    if (MenuItem* quit = menu.Item(kQuitItem))
        quit->setEnabled(true);
}

// Only raises the flag that tells leaving by Quit from finishing with Done; nothing here closes
// the window.
bool SetupAssistantWindow::_FileQuit_Action() {
    UserQuitDuringAssistant = true;
    return false;
}

// Marks step n as the current one. The new weight changes the width of the text, so the label is
// fitted again after the font is set. The dots are painted on the window itself and not by the
// label, hence the update() at the end.
void SetupAssistantWindow::SetCurrentProgressIndex(int n) {
    StoredCurrentProgressIndex = n;
    auto& text = controls_.Get<StaticText>(QStringLiteral("ProgressStaticText"), n);
    QFont bold = text.font();
    bold.setBold(true);
    text.setFont(bold);
    TextFitting::FitToBounds(text);
    text.setEnabled(true);
    // The furthest step never falls. After going back from step 5 to step 3 it stays 5, so
    // Event_Paint still draws dots 4 and 5 as visited.
    FurthestProgressIndex = std::max(StoredCurrentProgressIndex, FurthestProgressIndex);
    update();
}

void SetupAssistantWindow::SetFittedText(const char* name, const QString& text) {
    auto& control = controls_.Get<StaticText>(QString::fromLatin1(name));
    control.SetText(text);
    TextFitting::FitToBounds(control);
}

// Looks at element 0 of the pair only, so the answer is false both when the second button is
// selected and when neither is.
bool SetupAssistantWindow::FirstChoice(const char* radioPair) const {
    return controls_.Get<QRadioButton>(QString::fromLatin1(radioPair), 0).isChecked();
}

// Continue and Go Back both ask here, so the pitch-lock page leads back to the setup page that
// fits the present devices and mixer choice. Two stereo devices with the internal mixer give mode
// 3, which is page 4; the same devices with an external mixer give mode 4, page 6.
int SetupAssistantWindow::OutputSetupPage() const {
    const bool oneDevice = OnlyOneStereoDeviceAvailable();
    const bool internalMixer = FirstChoice("MixerOptionsUseWhichMixerRadioButton");
    if (oneDevice)
        return internalMixer ? kOutputSetupMode1 : kOutputSetupMode2;
    return internalMixer ? kOutputSetupMode3 : kOutputSetupMode4;
}

bool SetupAssistantWindow::RecommendPitchLockOnForCurrentArchitecture() const {
    // Rosetta settles the answer before the machine's own facts are consulted.
    if (IsRosetta()) {
        ModLogging::LogInfoEvent(
            QStringLiteral("Quendal: Current architecture is Rosetta, recommending Pitch Lock off"));
        return false;
    }
    const PitchLockAdvice advice = PitchLockAdvice::For(machine_);
    ModLogging::LogInfoEvent(advice.trace);
    return advice.on;
}

// Moves one page on and keeps the progress step in line: pages 0 to 2 are steps 0 to 2, the four
// setup pages share step 3, pitch lock is 4, the two iTunes pages 5, the two iPod pages 6 and the
// conclusion 7. A case that returns early leaves the page and both buttons as they were.
void SetupAssistantWindow::ContinueButton_Action() {
    using namespace ModLocalisation;
    int page = pagePanel_->currentIndex();
    switch (page) {
    case kIntroduction:
        SetCurrentProgressIndex(1);
        page = kMixerOptions;
        break;
    case kMixerOptions:
        SetCurrentProgressIndex(2);
        page = kOutputDevices;
        break;
    case kOutputDevices: {
        auto& atLeastOne =
            controls_.Get<StaticText>(QStringLiteral("OutputDevicesAtLeastOneDeviceStaticText"));
        // Without a listed device there is no setup to offer, so the page stays and shows its
        // notice. The notice is hidden again on the next press that finds a row.
        if (DeviceList().topLevelItemCount() == 0) {
            atLeastOne.show();
            return;
        }
        atLeastOne.hide();
        SetCurrentProgressIndex(3);
        page = OutputSetupPage();
        break;
    }
    case kOutputSetupMode1:
    case kOutputSetupMode3:
    case kOutputSetupMode2:
    case kOutputSetupMode4:
        // Worked out on every way forward from a setup page, so both texts are in place before the
        // pitch-lock page shows.
        AdviseUsingPitchLock = RecommendPitchLockOnForCurrentArchitecture();
        SetFittedText("PitchLockAdviceStaticText", AdviseUsingPitchLock
                                                       ? Text_Assistant_PitchLock_PitchLockOn()
                                                       : Text_Assistant_PitchLock_PitchLockOff());
        SetFittedText("PitchLockTurnOnOffStaticText", AdviseUsingPitchLock
                                                          ? Text_Assistant_PitchLock_DoUsePitchLock()
                                                          : Text_Assistant_PitchLock_DontUsePitchLock());
        SetCurrentProgressIndex(4);
        page = kPitchLock;
        break;
    case kPitchLock:
        SetCurrentProgressIndex(5);
        page = kiTunesIntegration;
        break;
    case kiTunesIntegration:
        // The values page belongs to the same step as its question, so the progress stays at 5
        // until the iPod page is reached.
        if (FirstChoice("iTunesIntegrationSaveToiTunesRadioButton")) {
            page = kiTunesValues;
            break;
        }
        SetCurrentProgressIndex(6);
        page = kiPodIntegration;
        break;
    case kiTunesValues:
        SetCurrentProgressIndex(6);
        page = kiPodIntegration;
        break;
    case kiPodIntegration:
        if (FirstChoice("iPodIntegrationSaveToiPodRadioButton")) {
            page = kiPodValues;
            break;
        }
        SetCurrentProgressIndex(7);
        // Both ways to the conclusion, from here and from the iPod values page, must make this
        // call before the page is shown.
        WriteConclusionTextAndSetPreferences();
        page = kConclusion;
        break;
    case kiPodValues:
        SetCurrentProgressIndex(7);
        WriteConclusionTextAndSetPreferences();
        page = kConclusion;
        break;
    case kConclusion:
        // The preferences file is written from this case alone, so going back from the conclusion
        // has not yet touched it.
        WriteAssistantPrefsToPrefsFile();
        // Set before accept(), so the flag already holds when the dialog announces that it has
        // finished.
        completedByDone_ = true;
        // Ends the modal run without a close request, which would count as Quit.
        accept();
        return;
    default:
        return;
    }
    pagePanel_->setCurrentIndex(page);
    SetContinueButtonState();
    SetGoBackButtonState();
}

// Mirrors ContinueButton_Action. The first page falls through to the common ending and simply
// stays where it is.
void SetupAssistantWindow::GoBackButton_Action() {
    int page = pagePanel_->currentIndex();
    switch (page) {
    case kIntroduction:
        break;
    case kMixerOptions:
        SetCurrentProgressIndex(0);
        page = kIntroduction;
        break;
    case kOutputDevices:
        SetCurrentProgressIndex(1);
        page = kMixerOptions;
        break;
    case kOutputSetupMode1:
    case kOutputSetupMode3:
    case kOutputSetupMode2:
    case kOutputSetupMode4:
        SetCurrentProgressIndex(2);
        page = kOutputDevices;
        break;
    case kPitchLock:
        SetCurrentProgressIndex(3);
        page = OutputSetupPage();
        break;
    case kiTunesIntegration:
        SetCurrentProgressIndex(4);
        page = kPitchLock;
        break;
    case kiTunesValues:
        page = kiTunesIntegration;
        break;
    case kiPodIntegration:
        SetCurrentProgressIndex(5);
        // Retraces the way taken forward: the values page was shown only if the first choice was
        // selected, otherwise the question itself is the previous page.
        page = FirstChoice("iTunesIntegrationSaveToiTunesRadioButton") ? kiTunesValues : kiTunesIntegration;
        break;
    case kiPodValues:
        page = kiPodIntegration;
        break;
    case kConclusion:
        SetCurrentProgressIndex(6);
        page = FirstChoice("iPodIntegrationSaveToiPodRadioButton") ? kiPodValues : kiPodIntegration;
        break;
    default:
        return;
    }
    pagePanel_->setCurrentIndex(page);
    SetContinueButtonState();
    SetGoBackButtonState();
}

void SetupAssistantWindow::SetGoBackButtonState() {
    controls_.Get<QPushButton>(QStringLiteral("GoBackButton")).setEnabled(pagePanel_->currentIndex() != 0);
}

void SetupAssistantWindow::SetContinueButtonState() {
    // With 13 pages the last is index 12, where the button reads Done and its press ends the
    // assistant.
    const bool last = pagePanel_->count() == pagePanel_->currentIndex() + 1;
    controls_.Get<QPushButton>(QStringLiteral("ContinueButton"))
        .setText(last ? ModLocalisation::Text_Assistant_Done() : ModLocalisation::Text_Assistant_Continue());
}
