/*
 * Builds the output preferences window from the layout table and keeps its popups in step with the
 * output settings. Creation registers each widget in controls_, and the later steps fetch widgets
 * from there by name and index. A tab change swaps the visible controls and updates the line below
 * the panel; a device change goes through its handler to RefillChannels, which fills the channel
 * popups and selects the saved channels. Pages count from 0 and output modes from 1. The mode
 * names, second conditions and page control lists each have four entries, so a further page must
 * extend them all.
 */
#include "prefswindows/output/OutputPreferencesWindow.h"

#include "audio/ModOutputs.h"
#include "controls/StaticText.h"
#include "prefswindows/output/OutputChannelsPopupMenu.h"
#include "prefswindows/output/OutputDevicesPopupMenu.h"
#include "prefswindows/output/OutputPreferencesLayout.h"
#include "texts/ModLocalisation.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>

namespace {

using OutputPreferencesLayout::Kind;

constexpr int kOutputTextSize = 12; // pixels, like the layout

// The mode names, by page (output mode - 1).
constexpr std::array<QString (*)(), 4> kModeNames{
    &ModLocalisation::Text_MonoMixer, &ModLocalisation::Text_MonoThru, &ModLocalisation::Text_DualMixer,
    &ModLocalisation::Text_MultiThru};
// The second condition line of each page, whose bullet goes when the line is empty.
constexpr std::array<QString (*)(), 4> kSecondConditions{
    &ModLocalisation::Text_Out_MonoMixerUsedIfBullet2, &ModLocalisation::Text_Out_MonoThruUsedIfBullet2,
    &ModLocalisation::Text_Out_DualMixerUsedIfBullet2, &ModLocalisation::Text_Out_MultiThruUsedIfBullet2};

const QString kBullet = QStringLiteral("\u2022");

// Makes the widget for one layout row, owned by the parent. The class chosen here must match the
// one later asked of controls_ under that name. Device popups fill themselves in their
// constructor, before any change handler is connected to them.
QWidget* NewControl(const OutputPreferencesLayout::Control& row, QWidget* parent) {
    const QString text = row.text != nullptr ? row.text() : QString();
    switch (row.kind) {
    case Kind::StaticText:
    case Kind::OneLineText:
    case Kind::Bullet: {
        auto* label = new StaticText(parent);
        label->SetText(row.kind == Kind::Bullet ? kBullet : text);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setWordWrap(row.kind != Kind::OneLineText);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(palette);
        return label;
    }
    case Kind::GroupBox:
        return new QGroupBox(text, parent);
    case Kind::DevicePopup:
        return new OutputDevicesPopupMenu(parent);
    case Kind::MonoChannelPopup:
        return new OutputSingleMonoChannelPopupMenu(parent);
    case Kind::PairChannelPopup:
        return new OutputStereoPairChannelsPopupMenu(parent);
    case Kind::PushButton:
        return new QPushButton(text, parent);
    }
    // Each Kind has returned by now, so CreateControls uses the result without a null test; a new
    // Kind needs its own case above.
    return nullptr;
}

// Setting a pixel size replaces the font's point size, so the text keeps its proportion to the
// table's pixel bounds on screens with another DPI.
void UseOutputTextSize(QWidget& control) {
    QFont font = control.font();
    font.setPixelSize(kOutputTextSize);
    control.setFont(font);
}

} // namespace

// CustomizeWindowHint drops the default title bar buttons and only the title and minimise button
// are asked back, so no close button is requested. Close requests can still arrive by other ways
// and end in closeEvent.
OutputPreferencesWindow::OutputPreferencesWindow(AudioEnvironment& environment, RackFollowUps& rack,
                                                 QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint),
      environment_(environment), rack_(rack) {
    setObjectName(QStringLiteral("OutputPreferencesWindow"));
    setWindowTitle(ModLocalisation::Text_OutputPreferences());
    setFixedSize(kWidth, kHeight);
    UseOutputTextSize(*this);
    // The controls must exist before the calls below, which use tabPanel_ or look widgets up in
    // controls_. Loading comes last so that a page or device it changes already reaches its
    // handler.
    CreateControls();
    PrefsTabPanel_Open();
    ConnectDeviceHandlers();
    ConnectButtons();
    Event_Open();
}

void OutputPreferencesWindow::Event_Open() {
    LoadOutputPrefsIntoWindow();
}

void OutputPreferencesWindow::CreateControls() {
    tabPanel_ = new QTabWidget(this);
    tabPanel_->setGeometry(OutputPreferencesLayout::kTabPanelBounds);
    UseOutputTextSize(*tabPanel_);
    // The pages are empty widgets that only provide the tabs; PrefsTabPanel_Open replaces the
    // numbers with the mode names.
    for (int page = 0; page < OutputPreferencesLayout::kPageCount; ++page)
        tabPanel_->addTab(new QWidget(tabPanel_), QString::number(page + 1));
    controls_.Add(*tabPanel_, QStringLiteral("PrefsTabPanel"));

    // The page controls are the window's own children, placed in window pixels as the
    // layout gives them and shown with their page: the tab panel's page area has an
    // origin of its own, which depends on the style.
    for (const OutputPreferencesLayout::Control& row : OutputPreferencesLayout::Controls()) {
        // Qt stacks a newer child above its older siblings, so creating these after the tab panel
        // keeps them in front of it. For the same reason a group box must precede its contents.
        QWidget* control = NewControl(row, this);
        control->setObjectName(QString::fromLatin1(row.name));
        control->setGeometry(row.bounds);
        UseOutputTextSize(*control);
        controls_.Add(*control, QString::fromLatin1(row.name), row.index);
        // Controls without a page stay out of pageControls_, so ShowControlsOfPage leaves them
        // visible on every page.
        if (row.page != OutputPreferencesLayout::kNoPage)
            pageControls_.at(row.page).push_back(control);
    }
    auto& cancel = controls_.Get<QPushButton>(QStringLiteral("CancelButton"));
    auto& ok = controls_.Get<QPushButton>(QStringLiteral("OKButton"));
    // Push buttons in a QDialog are auto-default, so a focused Cancel would take the Enter key;
    // with this off, Enter goes to OK.
    cancel.setAutoDefault(false);
    ok.setDefault(true);
    // Adding the first tab already made it current, before the connection below existed, so its
    // controls have to be shown by a direct call.
    ShowControlsOfPage(tabPanel_->currentIndex());
    connect(tabPanel_, &QTabWidget::currentChanged, this, [this](int page) {
        ShowControlsOfPage(page);
        PrefsTabPanel_Change();
    });
}

void OutputPreferencesWindow::ConnectDeviceHandlers() {
    const auto connectDevice = [this](const char* name, int index, auto handler) {
        auto& popup = controls_.Get<OutputDevicesPopupMenu>(QString::fromLatin1(name), index);
        // Binds the popup to its handler once, for two uses: the signal, and DeviceChanged, which
        // can run it when the selected row has not changed and Qt emits nothing.
        std::function<void()> changed = [this, &popup, handler] { handler(*this, popup); };
        // The connection takes a copy, so it must come before the line that moves the function
        // away.
        connect(&popup, &QComboBox::currentIndexChanged, this, changed);
        deviceHandlers_.emplace_back(&popup, std::move(changed));
    };
    const int none = ControlRegistry::kNoIndex;
    connectDevice("Mode1StereoOutputDevicePopupMenu", none, [](OutputPreferencesWindow& window, auto&) {
        window.Mode1StereoOutputDevicePopupMenu_Change();
    });
    connectDevice("Mode2StereoOutputDevicePopupMenu", none, [](OutputPreferencesWindow& window, auto&) {
        window.Mode2StereoOutputDevicePopupMenu_Change();
    });
    connectDevice("Mode3MasterOutputDevicePopupMenu", none, [](OutputPreferencesWindow& window, auto&) {
        window.Mode3MasterOutputDevicePopupMenu_Change();
    });
    connectDevice("Mode3CueOutputDevicePopupMenu", none, [](OutputPreferencesWindow& window, auto&) {
        window.Mode3CueOutputDevicePopupMenu_Change();
    });
    for (int deck = 1; deck <= 4; ++deck)
        connectDevice("Mode4CDPlayerOutputDevicePopupMenu", deck,
                      [](OutputPreferencesWindow& window, auto& sender) {
                          window.Mode4CDPlayerOutputDevicePopupMenu_Change(sender);
                      });
}

void OutputPreferencesWindow::ConnectButtons() {
    connect(&controls_.Get<QPushButton>(QStringLiteral("OKButton")), &QPushButton::clicked, this,
            [this] { OKButton_Action(); });
    connect(&controls_.Get<QPushButton>(QStringLiteral("CancelButton")), &QPushButton::clicked, this,
            [this] { CancelButton_Action(); });
}

void OutputPreferencesWindow::SetCancelButtonVisible(bool visible) {
    controls_.Get<QPushButton>(QStringLiteral("CancelButton")).setVisible(visible);
}

bool OutputPreferencesWindow::CancelButtonHidden() const {
    // isHidden reports the button's own hiding; testing isVisible instead would also count the
    // time before the window is shown.
    return controls_.Get<QPushButton>(QStringLiteral("CancelButton")).isHidden();
}

void OutputPreferencesWindow::CancelButton_Action() {
    // The qualified call bypasses this class's reject(), which calls CancelButton_Action and would
    // otherwise recurse without end.
    QDialog::reject();
}

// Escape.
void OutputPreferencesWindow::reject() {
    // Without Cancel only a valid choice ends the window: start-up needs a device to go on.
    if (CancelButtonHidden())
        return;
    CancelButton_Action();
}

void OutputPreferencesWindow::closeEvent(QCloseEvent* event) {
    // Without Cancel the window is start-up's, whose way out takes the close request as Quit
    // before it gets here: leaving without a choice would let start-up go on with the missing
    // device.
    event->ignore();
    // Ignoring the event does not keep the window open here, because Cancel ends the dialog itself
    // with the Rejected result.
    if (!CancelButtonHidden())
        CancelButton_Action();
}

void OutputPreferencesWindow::ShowControlsOfPage(int page) {
    for (int each = 0; each < OutputPreferencesLayout::kPageCount; ++each)
        for (QWidget* control : pageControls_.at(each))
            control->setVisible(each == page);
}

void OutputPreferencesWindow::PrefsTabPanel_Open() {
    for (int page = 0; page < OutputPreferencesLayout::kPageCount; ++page)
        tabPanel_->setTabText(page, kModeNames.at(page)());
}

void OutputPreferencesWindow::LoadOutputPrefsIntoWindow() {
    GetOutputPreferences();
    // Mode 3, for example, is page 2.
    const int page = ModOutputs::OutputMode - 1;
    // A mode this window never stores keeps the page and text shown before.
    if (page < 0 || page >= OutputPreferencesLayout::kPageCount)
        return;
    // Written here as well as in PrefsTabPanel_Change, because setCurrentIndex emits no signal
    // when the page is already the current one.
    controls_.Get<StaticText>(QStringLiteral("CurrentlySelectedText"))
        .SetText(ModLocalisation::Text_Out_CurrentlySelected() + QLatin1Char(' ') + kModeNames.at(page)());
    tabPanel_->setCurrentIndex(page);
}

void OutputPreferencesWindow::DeviceChanged(const OutputDevicesPopupMenu& popup) {
    // Popups are matched by address; one that was never connected has no entry and nothing runs.
    const auto handler = std::find_if(deviceHandlers_.begin(), deviceHandlers_.end(),
                                      [&popup](const auto& each) { return each.first == &popup; });
    if (handler != deviceHandlers_.end())
        handler->second();
}

void OutputPreferencesWindow::PrefsTabPanel_Change() {
    const int page = tabPanel_->currentIndex();
    if (page < 0 || page >= OutputPreferencesLayout::kPageCount)
        return;
    controls_.Get<StaticText>(QStringLiteral("CurrentlySelectedText"))
        .SetText(ModLocalisation::Text_Out_CurrentlySelected() + QLatin1Char(' ') + kModeNames.at(page)());
    // Page 2 has bullets 4 and 5, and 2 * 2 + 1 picks the second. The text is cleared instead of
    // the label hidden, since ShowControlsOfPage makes every control of a page visible again.
    if (kSecondConditions.at(page)().isEmpty())
        controls_.Get<StaticText>(QStringLiteral("BulletText"), 2 * page + 1).SetText(QString());
}

OutputChannelsPopupMenu& OutputPreferencesWindow::ChannelPopup(const char* name, int index) const {
    // Asks for the shared base class, so the same lookup serves mono and pair popups.
    return controls_.Get<OutputChannelsPopupMenu>(QString::fromLatin1(name), index);
}

void OutputPreferencesWindow::RefillChannels(const ReturnSelectedRowTagPopupMenu& device,
                                             std::initializer_list<ChannelRefill> refills) {
    // An empty result means no device is selected. The popups are then only cleared, and their
    // enabled state stays as it was.
    const std::optional<QString> uniqueID = device.SelectedStringValue();
    for (const ChannelRefill& refill : refills) {
        if (!uniqueID) {
            refill.popup.RemoveAllRows();
            continue;
        }
        // Rows must be there before one can be selected. On a stereo device a mono popup gets two
        // rows, so saved channel 3 falls back to row 0; a pair popup gets a single row and is
        // disabled. The saved setting itself is not changed by this.
        refill.popup.AddChannelsToPopupMenu(*uniqueID);
        refill.popup.SetChannelIndex(refill.savedChannel);
    }
}

// Both popups show channels of the same device. They return to the saved channels, so a channel
// picked but not yet stored is lost when the device changes.
void OutputPreferencesWindow::Mode1StereoOutputDevicePopupMenu_Change() {
    RefillChannels(
        controls_.Get<ReturnSelectedRowTagPopupMenu>(QStringLiteral("Mode1StereoOutputDevicePopupMenu")),
        {{ChannelPopup("Mode1MasterOutputChannelPopupMenu"), ModOutputs::Mode1MasterOutputChannel},
         {ChannelPopup("Mode1CueOutputChannelPopupMenu"), ModOutputs::Mode1CueOutputChannel}});
}

void OutputPreferencesWindow::Mode2StereoOutputDevicePopupMenu_Change() {
    // The popup index and the settings index must agree: popup 1 takes entry 1, popup 2 entry 2.
    RefillChannels(
        controls_.Get<ReturnSelectedRowTagPopupMenu>(QStringLiteral("Mode2StereoOutputDevicePopupMenu")),
        {{ChannelPopup("Mode2CDPlayerChannelPopupMenu", 1), ModOutputs::Mode2CDPlayerChannel.at(1)},
         {ChannelPopup("Mode2CDPlayerChannelPopupMenu", 2), ModOutputs::Mode2CDPlayerChannel.at(2)}});
}

void OutputPreferencesWindow::Mode3MasterOutputDevicePopupMenu_Change() {
    RefillChannels(
        controls_.Get<ReturnSelectedRowTagPopupMenu>(QStringLiteral("Mode3MasterOutputDevicePopupMenu")),
        {{ChannelPopup("Mode3MasterOutputChannelPopupMenu"), ModOutputs::Mode3MasterOutputChannel}});
}

void OutputPreferencesWindow::Mode3CueOutputDevicePopupMenu_Change() {
    RefillChannels(
        controls_.Get<ReturnSelectedRowTagPopupMenu>(QStringLiteral("Mode3CueOutputDevicePopupMenu")),
        {{ChannelPopup("Mode3CueOutputChannelPopupMenu"), ModOutputs::Mode3CueOutputChannel}});
}

void OutputPreferencesWindow::Mode4CDPlayerOutputDevicePopupMenu_Change(
    const ReturnSelectedRowTagPopupMenu& sender) {
    // The deck number comes from the popup's registered index and selects both the channel popup
    // and the saved channel, so it is checked before either is looked up.
    const int deck = ControlRegistry::IndexOf(sender);
    if (deck < 1 || deck > 4)
        return;
    RefillChannels(sender, {{ChannelPopup("Mode4CDPlayerOutputChannelPopupMenu", deck),
                             ModOutputs::Mode4CDPlayerOutputChannel.at(deck)}});
}
