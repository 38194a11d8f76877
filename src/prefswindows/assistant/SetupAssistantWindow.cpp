/*
 * Builds the assistant's window from the layout table and runs what lies on its pages: device
 * list, device and channel popups, and clickable label texts. CreateControls enters each widget in
 * the controls_ registry, and the later steps look widgets up there by name and index, so it must
 * run first. The popup handlers are connected before Event_Open fills the popups, because
 * preselecting a device relies on them to fill the matching channel popup. The label and list
 * events pass through eventFilter, while the progress dots and step pictures are painted on the
 * window from the progress state that the page flow keeps.
 */
#include "prefswindows/assistant/SetupAssistantWindow.h"

#include "audio/ModOutputs.h"
#include "controls/EmbeddedPictures.h"
#include "controls/StaticText.h"
#include "library/ModLibraryColumns.h"
#include "platform/audio/DeviceRegistry.h"
#include "prefswindows/assistant/SetupAssistantLayout.h"
#include "prefswindows/assistant/TextFitting.h"
#include "prefswindows/output/OutputChannelsPopupMenu.h"
#include "prefswindows/output/OutputDevicesPopupMenu.h"
#include "texts/ModLocalisation.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTreeWidget>

#include <algorithm>
#include <array>

namespace {

using SetupAssistantLayout::Kind;
using SetupAssistantLayout::Style;

constexpr int kNoIndex = ControlRegistry::kNoIndex;
// A label array's element presses the target element of its own index.
constexpr int kPressedIndex = -2;

// The texts beside the choices and what a press on each acts on: a radio button is
// selected, a check box toggled.
struct LabelBinding {
    const char* label;
    const char* target;
    // An element of the target's control array, kNoIndex for a target outside an array, or
    // kPressedIndex to take the index of the pressed label.
    int targetIndex;
};
// The size has to match the rows: too many do not compile, while too few would leave rows with
// null names for BindLabels to look up. A row's position is its identity in labels_.
constexpr std::array<LabelBinding, 26> kLabels{{
    {"MixerOptionsUseInternalMixerStaticText", "MixerOptionsUseWhichMixerRadioButton", 0},
    {"MixerOptionsUseInternalMixerExplanationStaticText", "MixerOptionsUseWhichMixerRadioButton", 0},
    {"MixerOptionsUseExternalMixerStaticText", "MixerOptionsUseWhichMixerRadioButton", 1},
    {"MixerOptionsUseExternalMixerExplanationStaticText", "MixerOptionsUseWhichMixerRadioButton", 1},
    {"iTunesIntegrationSaveToiTunesStaticText", "iTunesIntegrationSaveToiTunesRadioButton", kPressedIndex},
    {"iTunesIntegrationIfYouSelectYesStaticText", "iTunesIntegrationSaveToiTunesRadioButton", 0},
    {"iTunesIntegrationIfYouSelectNoStaticText", "iTunesIntegrationSaveToiTunesRadioButton", 1},
    {"iTunesIntegrationAutoGainStaticText", "iTunesIntegrationAutoGainCheckBox", kNoIndex},
    {"iTunesIntegrationAutoGainExplanationStaticText", "iTunesIntegrationAutoGainCheckBox", kNoIndex},
    {"iTunesIntegrationStartPointStaticText", "iTunesIntegrationStartPointCheckBox", kNoIndex},
    {"iTunesIntegrationStartPointExplanationStaticText", "iTunesIntegrationStartPointCheckBox", kNoIndex},
    {"iTunesIntegrationBPMStaticText", "iTunesIntegrationBPMCheckBox", kNoIndex},
    {"iTunesIntegrationBPMExplanationStaticText", "iTunesIntegrationBPMCheckBox", kNoIndex},
    {"iTunesIntegrationPreciseBPMStaticText", "iTunesIntegrationPreciseBPMCheckBox", kNoIndex},
    {"iTunesIntegrationPreciseBPMExplanationStaticText", "iTunesIntegrationPreciseBPMCheckBox", kNoIndex},
    {"iPodIntegrationSaveToiPodStaticText", "iPodIntegrationSaveToiPodRadioButton", kPressedIndex},
    {"iPodIntegrationIfYouSelectYesStaticText", "iPodIntegrationSaveToiPodRadioButton", 0},
    {"iPodIntegrationIfYouSelectNoStaticText", "iPodIntegrationSaveToiPodRadioButton", 1},
    {"iPodIntegrationAutoGainStaticText", "iPodIntegrationAutoGainCheckBox", kNoIndex},
    {"iPodIntegrationAutoGainExplanationStaticText", "iPodIntegrationAutoGainCheckBox", kNoIndex},
    {"iPodIntegrationStartPointStaticText", "iPodIntegrationStartPointCheckBox", kNoIndex},
    {"iPodIntegrationStartPointExplanationStaticText", "iPodIntegrationStartPointCheckBox", kNoIndex},
    {"iPodIntegrationBPMStaticText", "iPodIntegrationBPMCheckBox", kNoIndex},
    {"iPodIntegrationBPMExplanationStaticText", "iPodIntegrationBPMCheckBox", kNoIndex},
    {"iPodIntegrationPreciseBPMStaticText", "iPodIntegrationPreciseBPMCheckBox", kNoIndex},
    {"iPodIntegrationPreciseBPMExplanationStaticText", "iPodIntegrationPreciseBPMCheckBox", kNoIndex},
}};

constexpr int kDecks = 4;

// Where the pictures are drawn, window pixels.
constexpr QPoint kBackdropAt(0, 40);
constexpr QPoint kPageBoxAt(176, 35);
constexpr int kDotLeft = 23;
constexpr int kFirstDotTop = 63;
// Step n has its dot at 63 + 25 * n, so the first is at 63 and the last, step 7, at 238.
constexpr int kStepSpacing = 25;
// Steps run from 0 to 7, the range the page flow passes to SetCurrentProgressIndex.
constexpr int kProgressSteps = 8;
constexpr QPoint kStepPictureAt(544, 52);

// Controls take the font of the widget they are made on; one of their own is set only
// where their style differs. The progress texts and the buttons are plain 13 like the
// window; on the pages the popups' 12 is the pages' font, since a popup given a font of
// its own builds its whole drop-down list at once.
constexpr int kWindowTextSize = 13; // pixels
constexpr int kPageTextSize = 12;   // pixels

// Does nothing when the inherited font already fits, so the control goes on inheriting. A font set
// in points reports a pixel size of -1 and is therefore always replaced.
void UseFont(QWidget& control, int pixelSize, bool bold) {
    if (control.font().pixelSize() == pixelSize && control.font().bold() == bold)
        return;
    QFont font = control.font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    control.setFont(font);
}

void ApplyStyle(QWidget& control, Style style) {
    // Null for anything but a text; such a control gets just the font, and wrapping and alignment
    // are passed over.
    auto* text = qobject_cast<StaticText*>(&control);
    const auto textStyle = [&](int pixelSize, bool bold, bool wraps, Qt::Alignment across = Qt::AlignLeft) {
        UseFont(control, pixelSize, bold);
        if (text != nullptr) {
            // Wrapping is touched only on a real change, which spares a needless new layout.
            if (text->wordWrap() != wraps)
                text->setWordWrap(wraps);
            text->setAlignment(across | Qt::AlignTop);
        }
    };
    switch (style) {
    case Style::Title:
        return textStyle(14, true, false);
    case Style::Body:
        return textStyle(13, false, true);
    case Style::Note:
        return textStyle(11, false, true);
    case Style::Label:
        return textStyle(13, false, false);
    case Style::ProgressCurrent:
        return textStyle(13, true, false);
    case Style::SmallOneLine:
        return textStyle(11, false, false);
    case Style::Advice:
        return textStyle(16, true, true, Qt::AlignHCenter);
    case Style::Button:
        return UseFont(control, 13, false);
    case Style::Popup:
        return UseFont(control, 12, false);
    case Style::Default:
        // Has to be set explicitly, since the control would otherwise inherit the pixel size of
        // the window or its page.
        return control.setFont(QApplication::font(&control));
    }
}

// Black while enabled; a disabled text keeps the style's dimmed colour. Set on the window,
// its texts take it when they are made.
void UseBlackText(QWidget& control) {
    // Only the active and inactive groups are changed; the disabled group is left alone, which is
    // what keeps disabled progress steps dimmed.
    QPalette palette = control.palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::WindowText, Qt::black);
    control.setPalette(palette);
}

} // namespace

// With CustomizeWindowHint the title bar gets only what is listed: a title and a minimise button,
// but no close button.
SetupAssistantWindow::SetupAssistantWindow(const MachineFacts& machine, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint),
      machine_(machine) {
    setObjectName(QStringLiteral("SetupAssistantWindow"));
    setWindowTitle(ModLocalisation::Text_Assistant_QuendalSetupAssistant());
    setFixedSize(kWidth, kHeight);
    UseBlackText(*this);
    UseFont(*this, kWindowTextSize, false);
    // Everything below looks its controls up in the registry that this call fills.
    CreateControls();
    ConnectDeviceHandlers();
    ConnectButtons();
    BindLabels();
    AddMenuHandlers();
    // Must come before Event_Open, whose first fill of the list already uses the alignment set
    // here.
    OutputDevicesListBox_Open();
    Event_Open();
}

void SetupAssistantWindow::CreateControls() {
    pagePanel_ = new QStackedWidget(this);
    pagePanel_->setGeometry(SetupAssistantLayout::kPagePanelBounds);
    // The panel shows no text of its own: it keeps the platform's font.
    ApplyStyle(*pagePanel_, Style::Default);
    // All pages are made before any control, because NewControl takes a page by its index as the
    // parent. Their font is set here so that the controls made on them inherit it.
    for (int page = 0; page < SetupAssistantLayout::kPageCount; ++page) {
        auto* pageWidget = new QWidget(pagePanel_);
        UseFont(*pageWidget, kPageTextSize, false);
        pagePanel_->addWidget(pageWidget);
    }
    controls_.Add(*pagePanel_, QStringLiteral("AssistantPagePanel"));

    for (const SetupAssistantLayout::Control& control : SetupAssistantLayout::Controls()) {
        QWidget* widget = NewControl(control);
        widget->setObjectName(QString::fromLatin1(control.name));
        // A page's controls lie on the page, whose origin is the panel's: bounds stay in
        // window pixels.
        QRect bounds = control.bounds;
        // With the panel at (166, 10), a control laid out at (176, 50) in the window ends up at
        // (10, 40) on its page.
        if (control.page != SetupAssistantLayout::kNoPage)
            bounds.translate(-SetupAssistantLayout::kPagePanelBounds.topLeft());
        widget->setGeometry(bounds);
        ApplyStyle(*widget, control.style);
        // The text last: every change of style before it would lay the text out again.
        if (auto* text = qobject_cast<StaticText*>(widget); text != nullptr && control.text != nullptr) {
            text->SetText(control.text());
            // Fitting needs the final geometry, font and text, so it follows all three.
            TextFitting::FitToBounds(*text);
        }
        widget->setEnabled((control.state & SetupAssistantLayout::kDisabled) == 0);
        // An explicit hide outlasts the showing of the page: the control stays hidden until
        // something calls show() on it.
        if ((control.state & SetupAssistantLayout::kHidden) != 0)
            widget->hide();
        // Push buttons come through here too; they are not checkable, so the call has no effect on
        // them.
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            button->setChecked((control.state & SetupAssistantLayout::kChecked) != 0);
        // Until this point the control cannot be found by name. No handlers are connected yet
        // either, so setting the initial states triggers none.
        controls_.Add(*widget, QString::fromLatin1(control.name), control.index);
    }
}

// Makes the bare widget on its page, or on the window for a frame control. Name, bounds, style and
// state are left to CreateControls.
QWidget* SetupAssistantWindow::NewControl(const SetupAssistantLayout::Control& control) {
    QWidget* parent = control.page == SetupAssistantLayout::kNoPage ? static_cast<QWidget*>(this)
                                                                    : pagePanel_->widget(control.page);
    switch (control.kind) {
    case Kind::StaticText:
        return new StaticText(parent);
    case Kind::RadioButton: {
        auto* radio = new QRadioButton(parent);
        // Every pair is its own group: radio buttons of one parent would otherwise all
        // exclude each other.
        QButtonGroup*& group = radioGroups_[QString::fromLatin1(control.name)];
        // The first button of a name creates the group and the others join it. The window owns the
        // group, and the control's index becomes the button's id in it.
        if (group == nullptr)
            group = new QButtonGroup(this);
        group->addButton(radio, control.index);
        return radio;
    }
    case Kind::CheckBox:
        return new QCheckBox(parent);
    case Kind::RowTagPopup:
        return new ReturnSelectedRowTagPopupMenu(parent);
    case Kind::DevicePopup:
        return new OutputDevicesPopupMenu(parent);
    case Kind::PairChannelPopup:
        return new OutputStereoPairChannelsPopupMenu(parent);
    case Kind::ListBox: {
        auto* list = new QTreeWidget(parent);
        list->setColumnCount(2);
        list->setHeaderLabels({ModLocalisation::Text_Assistant_OutputDevices_DeviceName(),
                               ModLocalisation::Text_Assistant_OutputDevices_Channels()});
        list->setRootIsDecorated(false);
        list->setItemsExpandable(false);
        list->setSortingEnabled(false);
        list->setDragEnabled(false);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        // The list is for display only: it takes no focus, and eventFilter swallows its mouse and
        // key events.
        list->setFocusPolicy(Qt::NoFocus);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        list->header()->setSectionsMovable(false);
        // The widths are fixed at 300 and 94 pixels, and with no stretching of the last column
        // they stay exactly so.
        list->header()->setSectionResizeMode(QHeaderView::Fixed);
        list->header()->setStretchLastSection(false);
        list->setColumnWidth(0, SetupAssistantLayout::kDeviceNameColumnWidth);
        list->setColumnWidth(1, SetupAssistantLayout::kChannelsColumnWidth);
        return list;
    }
    case Kind::PushButton: {
        // The text function is called unconditionally, so a push button's row in the layout must
        // have one; a null is allowed only for kinds that do not call it here.
        auto* button = new QPushButton(control.text(), parent);
        // No button answers Return.
        button->setAutoDefault(false);
        button->setDefault(false);
        return button;
    }
    }
    // Reached only by a value outside the enumeration. CreateControls uses the result unchecked,
    // so a new kind needs its own case above.
    return nullptr;
}

// Connects each device popup to the handler that refills its channel popup. The popup itself is
// handed on, so that the four decks can share one handler and still be told apart.
void SetupAssistantWindow::ConnectDeviceHandlers() {
    const auto connectDevice = [this](const char* name, int index, auto handler) {
        auto& popup = controls_.Get<ReturnSelectedRowTagPopupMenu>(QString::fromLatin1(name), index);
        // The signal comes for a selection made in code as well as for one made by the user, and
        // SelectDevice depends on that.
        connect(&popup, &QComboBox::currentIndexChanged, this,
                [this, &popup, handler] { handler(*this, popup); });
    };
    connectDevice("Mode3MasterOutputDevicePopupMenu", kNoIndex, [](SetupAssistantWindow& window, auto&) {
        window.Mode3MasterOutputDevicePopupMenu_Change();
    });
    connectDevice("Mode3CueOutputDevicePopupMenu", kNoIndex,
                  [](SetupAssistantWindow& window, auto&) { window.Mode3CueOutputDevicePopupMenu_Change(); });
    // Decks are numbered from 1, and so are their control arrays.
    for (int deck = 1; deck <= kDecks; ++deck)
        connectDevice("Mode4CDPlayerOutputDevicePopupMenu", deck,
                      [](SetupAssistantWindow& window, auto& sender) {
                          window.Mode4CDPlayerOutputDevicePopupMenu_Change(sender);
                      });
    connect(&controls_.Get<QPushButton>(QStringLiteral("RescanPushButton")), &QPushButton::clicked, this,
            [this] { RescanPushButton_Action(); });
}

void SetupAssistantWindow::BindLabels() {
    for (int row = 0; row < int(kLabels.size()); ++row) {
        const QString name = QString::fromLatin1(kLabels.at(size_t(row)).label);
        // A row aimed at kPressedIndex stands for a pair of labels, elements 0 and 1. Both are
        // stored with the same row, and the press later tells them apart by their index.
        const bool isArray = kLabels.at(size_t(row)).targetIndex == kPressedIndex;
        for (const int index : isArray ? std::vector<int>{0, 1} : std::vector<int>{kNoIndex}) {
            QObject& label = controls_.Get<StaticText>(name, index);
            label.installEventFilter(this);
            labels_.emplace(&label, row);
        }
    }
    QTreeWidget& list = DeviceList();
    // Key events reach the list itself, but mouse events go to its viewport, so both need the
    // filter.
    list.installEventFilter(this);
    list.viewport()->installEventFilter(this);
}

// Returning true stops an event here, false lets it go on to the watched widget. Presses on labels
// act and are then let through; those on the device list are consumed.
bool SetupAssistantWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress) {
        // The position is relative to the watched widget, not to the window.
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (labels_.count(watched) != 0)
            return LabelStaticText_MouseDown(*watched, at.x(), at.y());
        if (watched == DeviceList().viewport())
            return OutputDevicesListBox_MouseDown(at.x(), at.y());
    }
    // The rest of a click, and a double click, go with the press: the list takes none.
    if ((type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick ||
         type == QEvent::MouseMove) &&
        watched == DeviceList().viewport())
        return true;
    if (type == QEvent::KeyPress && watched == &DeviceList())
        return OutputDevicesListBox_KeyDown(static_cast<QKeyEvent*>(event)->text());
    return QDialog::eventFilter(watched, event);
}

void SetupAssistantWindow::keyPressEvent(QKeyEvent* event) {
    // A dialog would end on Escape and press its default button on Return: the assistant
    // ends only by its own buttons.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // This accepts the key event, not the dialog: the key counts as handled and goes no
        // further.
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void SetupAssistantWindow::paintEvent(QPaintEvent*) {
    QPainter g(this);
    Event_Paint(g);
}

// Paints straight on the window, so the pages and other child widgets lie above these pictures.
void SetupAssistantWindow::Event_Paint(QPainter& g) const {
    g.drawImage(kBackdropAt, EmbeddedPictures::wizardbackdroplogo());
    g.drawImage(kPageBoxAt, EmbeddedPictures::wizardsemitransparentbox());
    for (int step = 0; step < kProgressSteps; ++step) {
        // The current step is tested first, since it is never beyond the furthest. With current 2
        // and furthest 4, dot 2 is blue, dots 0, 1, 3 and 4 are gray, and 5 to 7 use the disabled
        // picture.
        const QImage dot = step == CurrentProgressIndex()  ? EmbeddedPictures::dotblue()
                           : step <= FurthestProgressIndex ? EmbeddedPictures::dotgray()
                                                           : EmbeddedPictures::dotgraydisabled();
        g.drawImage(QPoint(kDotLeft, kFirstDotTop + kStepSpacing * step), dot);
    }
    // Steps 2, 4, 5 and 6 have a picture of their own; the others show just the box.
    switch (CurrentProgressIndex()) {
    case 2:
        g.drawImage(kStepPictureAt, EmbeddedPictures::toolbar_audio());
        break;
    case 4:
        g.drawImage(kStepPictureAt, EmbeddedPictures::toolbar_pitchlock());
        break;
    case 5:
        g.drawImage(kStepPictureAt, EmbeddedPictures::toolbar_itunes());
        break;
    case 6:
        g.drawImage(kStepPictureAt, EmbeddedPictures::toolbar_ipods());
        break;
    default:
        break;
    }
}

// Fills whatever depends on the machine or the library once the controls exist: the devices first,
// then the two column popups.
void SetupAssistantWindow::Event_Open() {
    RefreshOutputDevices();
    ModLibraryColumns::SetUpLibraryColumns();
    auto& iTunesField =
        controls_.Get<ReturnSelectedRowTagPopupMenu>(QStringLiteral("iTunesIntegrationPreciseBPMPopupMenu"));
    auto& iPodField =
        controls_.Get<ReturnSelectedRowTagPopupMenu>(QStringLiteral("iPodIntegrationPreciseBPMPopupMenu"));
    const ModLibraryColumns::ColumnTable& columns = ModLibraryColumns::LibraryColumns();
    // Counts from 1 up to and including the last index, so entry 0 of the table is never offered.
    for (int index = 1; index <= ModLibraryColumns::LastColumnIndex(); ++index) {
        const LibraryColumn& column = *columns.at(size_t(index));
        if (!column.CanBeUsedForSavingFoundValues)
            continue;
        // Both popups get the same rows in the same order, so a row number means the same column
        // in each.
        iTunesField.AddRow(column.MenuText, column.iTunesAppleScriptName);
        iPodField.AddRow(column.MenuText, column.iTunesAppleScriptName);
    }
    // Selects the first usable column. If no column qualified, the popup is empty and Qt leaves it
    // without a selection.
    iTunesField.setCurrentIndex(0);
    iPodField.setCurrentIndex(0);
}

QTreeWidget& SetupAssistantWindow::DeviceList() const {
    return controls_.Get<QTreeWidget>(QStringLiteral("OutputDevicesListBox"));
}

void SetupAssistantWindow::OutputDevicesListBox_Open() {
    // The channel counts stand centred in their column.
    channelsAlignment_ = Qt::AlignCenter;
}

// Consumes every key, so typing cannot move or select rows.
bool SetupAssistantWindow::OutputDevicesListBox_KeyDown(const QString&) {
    return true;
}

// Consumes the press before the list sees it, so a click never selects a row.
bool SetupAssistantWindow::OutputDevicesListBox_MouseDown(int, int) {
    return true;
}

// Takes the same path as the opening, so the popups are refilled and the preselection is made
// anew.
void SetupAssistantWindow::RescanPushButton_Action() {
    RefreshOutputDevices();
}

// Gives the list positions of the devices that count as real outputs. The silent device is left
// out unless it is the only one listed: with three devices and the silent one at position 1 the
// result is 0 and 2, and with the silent one alone it is 0.
std::vector<int> SetupAssistantWindow::CountedDevices() {
    const QString silent = QString::fromUtf8(platform::audio::DeviceRegistry::kNullDeviceUniqueID);
    std::vector<int> counted;
    const int listed = ModOutputs::GetNumberOfOutputDevices();
    for (int position = 0; position < listed; ++position) {
        const std::shared_ptr<GenericAudioDevice> device = ModOutputs::GetOutputDevice(position);
        if (device != nullptr && (listed == 1 || device->UniqueID() != silent))
            counted.push_back(position);
    }
    return counted;
}

bool SetupAssistantWindow::OnlyOneStereoDeviceAvailable() const {
    const std::vector<int> counted = CountedDevices();
    // The size test comes first because front() needs an element. A single device with 2 channels
    // gives true; one with 4, or no device at all, gives false.
    return counted.size() == 1 &&
           ModOutputs::GetOutputDevice(counted.front())->NumberOfOutputChannelsForQuickTime < 4;
}

// Searches for devices again and rebuilds the list and device popups from the result. The list
// shows every device found, the silent one included; only the preselection leaves that one out.
void SetupAssistantWindow::RefreshOutputDevices() {
    QTreeWidget& list = DeviceList();
    list.clear();
    ModOutputs::FindAllOutputDevices();
    for (int position = 0; position < ModOutputs::GetNumberOfOutputDevices(); ++position) {
        const std::shared_ptr<GenericAudioDevice> device = ModOutputs::GetOutputDevice(position);
        auto* row = new QTreeWidgetItem(&list);
        row->setText(0, device->LocalisedName);
        row->setText(1, QString::number(device->NumberOfOutputChannelsForQuickTime));
        row->setTextAlignment(1, channelsAlignment_);
    }
    controls_.Get<OutputDevicesPopupMenu>(QStringLiteral("Mode3MasterOutputDevicePopupMenu"))
        .AddOutputDevicesToPopupMenu();
    controls_.Get<OutputDevicesPopupMenu>(QStringLiteral("Mode3CueOutputDevicePopupMenu"))
        .AddOutputDevicesToPopupMenu();
    for (int deck = 1; deck <= kDecks; ++deck)
        controls_.Get<OutputDevicesPopupMenu>(QStringLiteral("Mode4CDPlayerOutputDevicePopupMenu"), deck)
            .AddOutputDevicesToPopupMenu();
    // OutputSetupPage makes the same test and then goes to mode 1 or 2, so the popups of modes 3
    // and 4 need no preselection.
    if (OnlyOneStereoDeviceAvailable())
        return;
    Preselect(CountedDevices());
}

// Takes device positions and uses them as popup rows, so the device popups must list the devices
// in the order of ModOutputs.
void SetupAssistantWindow::Preselect(const std::vector<int>& counted) {
    // Nothing to choose from: nothing is selected.
    if (counted.empty())
        return;
    // Finds the first device with at least 4 channels, enough for two stereo pairs.
    const auto multichannel = std::find_if(counted.begin(), counted.end(), [](int position) {
        return ModOutputs::GetOutputDevice(position)->NumberOfOutputChannelsForQuickTime > 3;
    });
    // Entry 0 is a filler that lets the deck number serve as index: decks 1 and 3 get 0, decks 2
    // and 4 get 1.
    constexpr std::array<int, kDecks + 1> kDeckPair{0, 0, 1, 0, 1}; // by deck: row of its pair or device
    if (multichannel != counted.end()) {
        // One device carries everything: master and decks 1 and 3 on the first pair, cue
        // and decks 2 and 4 on the second.
        SelectDevice("Mode3MasterOutputDevicePopupMenu", kNoIndex, *multichannel);
        SelectDevice("Mode3CueOutputDevicePopupMenu", kNoIndex, *multichannel);
        // The pairs come after the devices, because a device change puts its channel popup back to
        // the first pair. In the other order the cue would lose its second pair.
        SelectPair("Mode3MasterOutputChannelPopupMenu", kNoIndex, 0);
        SelectPair("Mode3CueOutputChannelPopupMenu", kNoIndex, 1);
        for (int deck = 1; deck <= kDecks; ++deck)
            SelectDevice("Mode4CDPlayerOutputDevicePopupMenu", deck, *multichannel);
        for (int deck = 1; deck <= kDecks; ++deck)
            SelectPair("Mode4CDPlayerOutputChannelPopupMenu", deck, kDeckPair.at(size_t(deck)));
        return;
    }
    // Several stereo devices: master and decks 1 and 3 on the first, cue and decks 2 and 4
    // on the second. The channel popups keep the first pair their device change chose.
    const auto device = [&](int nth) { return counted.at(size_t(nth)); };
    SelectDevice("Mode3MasterOutputDevicePopupMenu", kNoIndex, device(0));
    SelectDevice("Mode3CueOutputDevicePopupMenu", kNoIndex, device(1));
    for (int deck = 1; deck <= kDecks; ++deck)
        SelectDevice("Mode4CDPlayerOutputDevicePopupMenu", deck, device(kDeckPair.at(size_t(deck))));
}

// Changing the row also runs the connected handler, which fills the channel popup before this call
// returns.
void SetupAssistantWindow::SelectDevice(const char* name, int index, int row) {
    controls_.Get<ReturnSelectedRowTagPopupMenu>(QString::fromLatin1(name), index).setCurrentIndex(row);
}

void SetupAssistantWindow::SelectPair(const char* name, int index, int row) {
    ChannelPopup(name, index).setCurrentIndex(row);
}

OutputStereoPairChannelsPopupMenu& SetupAssistantWindow::ChannelPopup(const char* name, int index) const {
    return controls_.Get<OutputStereoPairChannelsPopupMenu>(QString::fromLatin1(name), index);
}

// Rebuilds one channel popup for the device now selected beside it. Modes 3 and 4 share this, so
// their popups behave alike.
void SetupAssistantWindow::DeviceChanged(const ReturnSelectedRowTagPopupMenu& device,
                                         OutputStereoPairChannelsPopupMenu& channels) {
    const std::optional<QString> uniqueID = device.SelectedStringValue();
    // With no device selected the pairs of the former one must not linger. The emptied popup is
    // enabled, whatever state it was in before.
    if (!uniqueID) {
        channels.RemoveAllRows();
        channels.setEnabled(true);
        return;
    }
    channels.AddChannelsToPopupMenu(*uniqueID);
    // The first pair, whatever was chosen before; one pair only leaves nothing to choose.
    channels.SetChannelIndex(0);
}

void SetupAssistantWindow::Mode3MasterOutputDevicePopupMenu_Change() {
    DeviceChanged(
        controls_.Get<ReturnSelectedRowTagPopupMenu>(QStringLiteral("Mode3MasterOutputDevicePopupMenu")),
        ChannelPopup("Mode3MasterOutputChannelPopupMenu"));
}

void SetupAssistantWindow::Mode3CueOutputDevicePopupMenu_Change() {
    DeviceChanged(
        controls_.Get<ReturnSelectedRowTagPopupMenu>(QStringLiteral("Mode3CueOutputDevicePopupMenu")),
        ChannelPopup("Mode3CueOutputChannelPopupMenu"));
}

void SetupAssistantWindow::Mode4CDPlayerOutputDevicePopupMenu_Change(
    const ReturnSelectedRowTagPopupMenu& sender) {
    // The deck is the sender's index in its control array, and the channel popup has the same
    // index: a change on deck 3 refills the pairs of deck 3. Any index outside 1 to 4 is ignored.
    const int deck = ControlRegistry::IndexOf(sender);
    if (deck < 1 || deck > kDecks)
        return;
    DeviceChanged(sender, ChannelPopup("Mode4CDPlayerOutputChannelPopupMenu", deck));
}

// Passes a press on a text to the choice beside it, so the text works as a larger target for the
// button.
bool SetupAssistantWindow::LabelStaticText_MouseDown(const QObject& label, int, int) {
    const auto found = labels_.find(&label);
    if (found == labels_.end())
        return false;
    const LabelBinding& binding = kLabels.at(size_t(found->second));
    // In the paired labels the pressed element picks the target: element 1 of the iTunes labels
    // selects radio button 1. The other rows name their index in the table.
    const int index =
        binding.targetIndex == kPressedIndex ? ControlRegistry::IndexOf(label) : binding.targetIndex;
    auto& target = controls_.Get<QAbstractButton>(QString::fromLatin1(binding.target), index);
    // A radio button is only ever switched on, and its group clears the other one; toggling could
    // not express that. A check box takes the opposite of its present state.
    if (qobject_cast<QRadioButton*>(&target) != nullptr)
        target.setChecked(true);
    else
        target.setChecked(!target.isChecked());
    // False lets the label receive the press as well; the choice has already been changed.
    return false;
}
