/*
 * Builds the rack's main window from the layout table, then stacks, scrolls and resizes its five
 * devices and moves the current deck and keyboard focus among four decks. The constructor creates
 * and opens the controls; Initialise must follow to number the devices, apply their stored states
 * and lay them out. A resize or a change of stacking ends in the scroll bar being reset, and the
 * bar's value change moves the devices. Event_Close empties the decks and then clears the shared
 * pointers through which other code finds the rack.
 */
#include "rack/RackMainWindow.h"

#include "audio/environment/AMB_Base.h"
#include "audio/environment/ModAmbiro.h"
#include "audio/environment/MoviePlayerControl.h"
#include "controls/ControlRegistry.h"
#include "controls/CrossfadeSlider.h"
#include "controls/CueSwitch.h"
#include "controls/CurrentTrackText.h"
#include "controls/JogWheel.h"
#include "controls/RackGeometry.h"
#include "controls/RackScrollBar.h"
#include "controls/SkinPictures.h"
#include "controls/StartStopTimer.h"
#include "controls/StaticText.h"
#include "controls/TempoSlider.h"
#include "controls/TwisterChannelHi.h"
#include "controls/TwisterChannelLow.h"
#include "controls/TwisterChannelMid.h"
#include "controls/TwisterCue.h"
#include "controls/TwisterGain.h"
#include "controls/VUCanvas.h"
#include "controls/VolumeSlider.h"
#include "core/AboutWindow.h"
#include "core/App.h"
#include "core/Menu.h"
#include "core/MenuItem.h"
#include "core/ModLogging.h"
#include "core/ModalHost.h"
#include "deck/QuendalF.h"
#include "deck/SoundTimer.h"
#include "deck/TrackPositionSlider.h"
#include "library/RackLibrarySplitter.h"
#include "library/grid/LibraryDataGrid.h"
#include "library/search/SearchFieldCanvas.h"
#include "library/search/SearchNotifyingEditField.h"
#include "library/tree/SourcesTreeView.h"
#include "library/tree/SourcesTreeViewHeader.h"
#include "prefs/ModPrefs.h"
#include "rack/RackButtons.h"
#include "rack/RackLayout.h"
#include "rack/VUTimer.h"
#include "rack/devices/CrossfaderSelecterCanvas.h"
#include "rack/devices/RackBackgroundFiller.h"
#include "rack/devices/RackDeviceCDPlayerPair.h"
#include "rack/devices/RackDeviceCrossfader.h"
#include "rack/devices/RackDeviceInternalMixer.h"
#include "rack/devices/RackDeviceLibrary.h"
#include "roles/controllers/DJControllers.h"
#include "subsystems/Subsystems.h"
#include "texts/ModLocalisation.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QScrollBar>

using RackLayout::Kind;

// The content area: its size is the rack window's, and a change of it is the window's
// Resized event.
class RackMainWindow::ContentArea : public QWidget {
public:
    explicit ContentArea(RackMainWindow& rack) : rack_(rack) {}

protected:
    void resizeEvent(QResizeEvent*) override { rack_.Event_Resized(); }

private:
    RackMainWindow& rack_;
};

namespace {

// A plain canvas that the rest of the program redraws on request (the title boxes).
class RackCanvas : public DrawnCanvas, public RackRefreshable {
public:
    using DrawnCanvas::DrawnCanvas;
    void Refresh() override { DrawnCanvas::Refresh(); }
};

QString Name(const RackLayout::Entry& entry) {
    return QString::fromLatin1(entry.name);
}

// Returns a widget without a parent, which CreateControls hands to one so that Qt deletes it with
// the window. Players and timers do not get here: CreateControls makes those itself and goes on to
// the next entry.
QWidget* MakeWidget(Kind kind) {
    switch (kind) {
    case Kind::BackgroundFiller:
        return new RackBackgroundFiller;
    case Kind::ScrollCanvas:
        return new QWidget;
    case Kind::ScrollBar:
        return new RackScrollBar;
    case Kind::DeckPair:
        return new RackDeviceCDPlayerPair;
    case Kind::Library:
        return new RackDeviceLibrary;
    case Kind::Mixer:
        return new RackDeviceInternalMixer;
    case Kind::Crossfader:
        return new RackDeviceCrossfader;
    case Kind::Minimiser:
        return new Minimiser;
    case Kind::Hider:
        return new Hider;
    case Kind::Deck:
        return new QuendalF;
    case Kind::Number:
        return new ClickNumberCanvas;
    case Kind::JogWheel:
        return new JogWheel;
    case Kind::PositionSlider:
        return new TrackPositionSlider;
    case Kind::TempoSlider:
        return new TempoSlider;
    case Kind::TrackText:
        return new CurrentTrackText;
    case Kind::StaticText:
        return new StaticText;
    case Kind::SearchField:
        return new SearchFieldCanvas;
    case Kind::SearchEdit:
        return new SearchNotifyingEditField;
    case Kind::Grid:
        return new LibraryDataGrid;
    case Kind::Tree:
        return new SourcesTreeView;
    case Kind::TreeHeader:
        return new SourcesTreeViewHeader;
    case Kind::Splitter:
        return new RackLibrarySplitter;
    case Kind::CueSwitch:
        return new CueSwitch;
    case Kind::Gain:
        return new TwisterGain;
    case Kind::Hi:
        return new TwisterChannelHi;
    case Kind::Mid:
        return new TwisterChannelMid;
    case Kind::Low:
        return new TwisterChannelLow;
    case Kind::VolSlider:
        return new VolumeSlider;
    case Kind::CueLevel:
        return new TwisterCue;
    case Kind::CrossFader:
        return new CrossfadeSlider;
    case Kind::VU:
        return new VUCanvas;
    case Kind::Selecter:
        return new CrossfaderSelecterCanvas;
    default:
        return new RackCanvas; // title boxes, header
    }
}

// The picture a control shows behind what it draws: the layout's, or the meters' own.
QString Picture(const RackLayout::Entry& entry) {
    if (entry.kind == Kind::VU)
        return QStringLiteral("VUCanvasRC_Backdrop");
    return QString::fromLatin1(entry.picture);
}

} // namespace

RackMainWindow::RackMainWindow() {
    // Closing leaves the object alive, so its deletion stays with whoever created it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setObjectName(QStringLiteral("Rack"));
    setWindowTitle(QStringLiteral("Quendal"));
    setMenuBar(Menu::Instance());
    content_ = new ContentArea(*this);
    RackGeometry::SetContentArea(*content_);
    content_->setAutoFillBackground(true);
    QPalette black = content_->palette();
    black.setColor(QPalette::Window, Qt::black);
    content_->setPalette(black);
    // The area is not visible yet, so Qt holds its resize event back until the window is shown.
    // Event_Resized looks up controls that do not exist at this point.
    content_->resize(1024, 1125);
    setCentralWidget(content_);
    resize(1024, 1125 + MenuBarHeight());
    setMinimumWidth(1024);
    setMinimumHeight(84 + MenuBarHeight());
    setMaximumSize(9999, 9999);
    // Both pointers are set before the controls are made, so a control that asks for the current
    // rack or registry while it opens finds this window.
    ModPrefs::SetMyRack(this);
    ControlRegistry::SetRack(&registry_);
    CreateControls();
    AddMenuHandlers();
}

// Each pointer is cleared only while it still refers to this window: Event_Close may have cleared
// it already, and a rack registered since then must stay in place.
RackMainWindow::~RackMainWindow() {
    if (ModPrefs::myRack() == this)
        ModPrefs::SetMyRack(nullptr);
    if (ControlRegistry::Rack() == &registry_)
        ControlRegistry::SetRack(nullptr);
}

RackMainWindow* RackMainWindow::Current() {
    return dynamic_cast<RackMainWindow*>(ModPrefs::myRack());
}

int RackMainWindow::MenuBarHeight() const {
    return menuBar() ? menuBar()->sizeHint().height() : 0;
}

// Works through the layout in its own order, so a control must be listed after the one it lies in:
// the parent is looked up in the registry while the child is made. Players go into players_, which
// owns them; timers and widgets go into the registry and belong to a Qt parent.
void RackMainWindow::CreateControls() {
    for (const RackLayout::Entry& entry : RackLayout::Entries()) {
        const QString name = Name(entry);
        switch (entry.kind) {
        case Kind::MasterPlayer:
            players_[{entry.name, entry.index}] = std::make_unique<MasterMoviePlayer>();
            continue;
        case Kind::SlavePlayer:
            players_[{entry.name, entry.index}] = std::make_unique<SlaveMoviePlayer>();
            continue;
        case Kind::StutterPlayer:
            players_[{entry.name, entry.index}] = std::make_unique<StutterMoviePlayer>();
            continue;
        case Kind::SoundTimer:
        case Kind::VUTimer: {
            // Created off; the decks and the devices start and stop them.
            StartStopTimer* timer = entry.kind == Kind::SoundTimer
                                        ? static_cast<StartStopTimer*>(new SoundTimer(this))
                                        : new VUTimer(this);
            timer->setObjectName(name);
            timer->SetPeriod(entry.kind == Kind::SoundTimer ? 30 : 100);
            registry_.Add(*timer, name);
            continue;
        }
        default:
            break;
        }
        QWidget* parent = *entry.parent
                              ? &registry_.Get<QWidget>(QString::fromLatin1(entry.parent), entry.parentIndex)
                              : static_cast<QWidget*>(content_);
        QWidget* control = MakeWidget(entry.kind);
        // Qt moves a widget to 0, 0 of its new parent, so the parent is set before the place; the
        // other way round the place would be lost.
        control->setParent(parent);
        control->setObjectName(name);
        if (auto* canvas = dynamic_cast<DrawnCanvas*>(control)) {
            canvas->SetControl(name, entry.index);
            if (const QString picture = Picture(entry); !picture.isEmpty())
                canvas->SetBackdrop(SkinPictures::Named(picture));
        }
        RackGeometry::Move(*control, entry.left, entry.top);
        control->resize(entry.width, entry.height);
        RackGeometry::Lock(*control, entry.locks);
        registry_.Add(*control, name, entry.index);
        if (entry.kind == Kind::ScrollBar)
            scrollBar_ = static_cast<QScrollBar*>(control);
    }
    for (int deck = 1; deck <= 4; ++deck)
        Get<CurrentTrackText>(QStringLiteral("CDCurrentTrackText"), deck)
            .SetText(ModLocalisation::Text_NoTrackLoaded());
    auto& staticText = Get<StaticText>(QStringLiteral("LibraryStaticText"));
    QFont font = staticText.font();
    font.setPixelSize(12);
    staticText.setFont(font);
    for (int deck = 1; deck <= 4; ++deck) {
        auto& title = Get<CurrentTrackText>(QStringLiteral("CDCurrentTrackText"), deck);
        QFont titleFont = title.font();
        titleFont.setPixelSize(10);
        title.setFont(titleFont);
        QPalette white = title.palette();
        white.setColor(QPalette::WindowText, Qt::white);
        title.setPalette(white);
    }
    // With a range of 0 to 0 the value handler returns at once. SetRackScrollBarAfterResize sets
    // the real range and page step from the content height.
    scrollBar_->setMinimum(0);
    scrollBar_->setMaximum(0);
    scrollBar_->setSingleStep(5);
    scrollBar_->setPageStep(209);
    scrollBar_->setTracking(true);
    connect(scrollBar_, &QScrollBar::valueChanged, this, [this] { RackScrollBar_ValueChanged(); });
    BindLibrarySplitter();
    // Every control opens once all exist, in creation order.
    for (const RackLayout::Entry& entry : RackLayout::Entries())
        if (auto* canvas = Lookup<DrawnCanvas>(Name(entry), entry.index))
            canvas->Event_Open();
    Get<SearchFieldCanvas>(QStringLiteral("LibrarySearchField")).Event_Open();
}

// The tree and its header lie on one side of the splitter and the grid on the other, as the flag
// given to AddControl says. The handlers can hold a reference to the splitter because the splitter
// itself stores them.
void RackMainWindow::BindLibrarySplitter() {
    auto& splitter = Get<RackLibrarySplitter>(QStringLiteral("RackLibrarySplitter"));
    splitter.MinBeforeArea = 120;
    splitter.MinAfterArea = 200;
    splitter.PaintHandler = [&splitter] {
        splitter.DrawPicture(SkinPictures::Named(QStringLiteral("itunessourcesheaderresizer")), 0, 0);
    };
    splitter.AddControl(Get<QWidget>(QStringLiteral("RackSourcesTreeViewHeader")), true);
    splitter.AddControl(Get<QWidget>(QStringLiteral("RackSourcesTreeView")), true);
    splitter.AddControl(Get<QWidget>(QStringLiteral("RackLibraryDataGrid")), false);
    splitter.SplitterMoved = [this, &splitter](int first, int) {
        auto& tree = Get<SourcesTreeControl>(QStringLiteral("RackSourcesTreeView"));
        // The first value is a change, not a new width: a column of 180 with 20 becomes 200, with
        // -20 it becomes 160.
        tree.SetColumnWidth(tree.ColumnWidth() + first);
        ModPrefs::PrefsDisplayLibrarySplitterPosition = splitter.Position();
        Get<LibraryGridControl>(QStringLiteral("RackLibraryDataGrid")).ShowHorizontalScrollbarIfNeeded(true);
    };
}

RackControl* RackMainWindow::Control(std::string_view name, int index) const {
    if (const auto player = players_.find({std::string(name), index}); player != players_.end())
        return player->second.get();
    // The name is passed with its length because a string_view need not end in a zero. A control
    // that lacks the RackControl role gives null.
    return dynamic_cast<RackControl*>(
        registry_.Find(QString::fromUtf8(name.data(), qsizetype(name.size())), index));
}

QuendalF& RackMainWindow::Deck(int deck) const {
    return Get<QuendalF>(QStringLiteral("CDPlayer"), deck);
}

// Slots run from 1 to 5 and are filled by Initialise; any other index, 0 included, gives null
// instead of reading outside them.
RackDeviceCanvas* RackMainWindow::RackDevices(int index) const {
    return index >= 1 && index <= 5 ? rackDevices_[size_t(index)] : nullptr;
}

// --- Stacking, scrolling and resizing ----------------------------------------------------

void RackMainWindow::SetRackDeviceTops(int firstDeviceIndex) {
    ModLogging::LogInfoEvent(QStringLiteral("In myRack.SetRackDeviceTops"));
    // The stack starts above the canvas by the amount scrolled. At scroll position 100, devices
    // 300 and 200 high get tops -100 and 200; the scroll bar's reset to 0 at the end then moves
    // both down by 100, to 0 and 300.
    int top = -scrollBar_->value();
    int stack = 0;
    int minimum = 0;
    for (int i = 1; i <= 5; ++i) {
        RackDeviceCanvas* device = rackDevices_[size_t(i)];
        if (!device || device->Hidden())
            continue;
        // Devices before firstDeviceIndex keep their tops, but their heights still count, so the
        // later ones land below them. Hidden devices take no room.
        if (i >= firstDeviceIndex) {
            RackGeometry::SetTop(*device, top);
            ModLogging::LogInfoEvent(QStringLiteral("Set top of device %1 to %2").arg(i).arg(top));
        }
        const int h = device->Minimised() ? device->MinimisedHeight : device->MaximisedHeight;
        top += h;
        stack += h;
        minimum += device->MinimisedHeight;
    }
    setMinimumHeight(minimum + MenuBarHeight());
    QWidget& canvas = Get<QWidget>(QStringLiteral("RackScrollCanvas"));
    RackGeometry::SetHeight(canvas, stack);
    auto& background = Get<QWidget>(QStringLiteral("RackBackgroundCanvas"));
    RackGeometry::SetTop(background, stack);
    RackGeometry::SetHeight(background, content_->height() - stack);
    Get<DrawnCanvas>(QStringLiteral("RackBackgroundCanvas")).MarkDirty();
    // Comes after the canvas has its new height, because the scroll range is worked out from it.
    SetRackScrollBarAfterResize();
    ModLogging::LogInfoEvent(QStringLiteral("Window=%1, Canvas=%2, Bar=%3")
                                 .arg(content_->height())
                                 .arg(canvas.height())
                                 .arg(scrollBar_->height()));
}

void RackMainWindow::SetRackScrollBarAfterResize() {
    ModLogging::LogInfoEvent(QStringLiteral("In myRack.SetRackScrollBarAfterResize"));
    const int windowHeight = content_->height();
    scrollBar_->resize(scrollBar_->width(), isFullScreen() ? windowHeight + 1 : windowHeight - 15);
    // The value goes to 0 while the old maximum still holds, so the handler moves the devices back
    // to the top and updates LastScrollPosition. With the maximum set to 0 first, the handler
    // would return early and leave the devices scrolled.
    scrollBar_->setValue(0);
    const int canvasHeight = Get<QWidget>(QStringLiteral("RackScrollCanvas")).height();
    // A stack of 1300 pixels in a content height of 1125 gives a range of 0 to 175. A stack that
    // fits gives 0, and nothing scrolls.
    scrollBar_->setMaximum(std::max(0, canvasHeight - windowHeight));
    scrollBar_->setSingleStep(5);
    scrollBar_->setPageStep(windowHeight);
}

void RackMainWindow::RackScrollBar_ValueChanged() {
    ModLogging::LogInfoEvent(QStringLiteral("In RackScrollBar.ValueChanged"));
    if (scrollBar_->maximum() <= 0)
        return;
    const int value = scrollBar_->value();
    ModLogging::LogInfoEvent(QStringLiteral("RackScrollBar doing a scroll - value before is %1").arg(value));
    // Devices move against the bar: going from 100 to 140 gives -40, so they move up by 40. The
    // step counts from the last handled value, so LastScrollPosition must be stored after each
    // move. The cast below passes over children that are not widgets.
    const int dy = LastScrollPosition - value;
    for (QObject* child : Get<QWidget>(QStringLiteral("RackScrollCanvas")).children())
        if (auto* device = qobject_cast<QWidget*>(child))
            device->move(device->x(), device->y() + dy);
    LastScrollPosition = value;
    ModLogging::LogInfoEvent(
        QStringLiteral("RackScrollBar doing a scroll - value afterwards is %1").arg(value));
}

void RackMainWindow::Event_Resized() {
    ModLogging::LogInfoEvent(QStringLiteral("In myRack.Resized"));
    const int w = content_->width();
    const int h = content_->height();
    auto& canvas = Get<QWidget>(QStringLiteral("RackScrollCanvas"));
    auto& background = Get<QWidget>(QStringLiteral("RackBackgroundCanvas"));
    // Canvas and filler share the width the bar leaves: a content width of 1024 and a bar of 16
    // give 1008, and the bar itself stands at 1009.
    const int barWidth = scrollBar_->width();
    if (canvas.width() != w - barWidth) {
        ModLogging::LogInfoEvent(QStringLiteral("RackScrollCanvas is the wrong width - resizing it"));
        RackGeometry::SetWidth(canvas, w - barWidth);
    } else {
        ModLogging::LogInfoEvent(QStringLiteral("RackScrollCanvas is the correct width"));
    }
    if (background.width() != w - barWidth) {
        ModLogging::LogInfoEvent(QStringLiteral("RackBackgroundCanvas is the wrong width - resizing it"));
        RackGeometry::SetWidth(background, w - barWidth);
    } else {
        ModLogging::LogInfoEvent(QStringLiteral("RackBackgroundCanvas is the correct width"));
    }
    if (scrollBar_->x() != w - barWidth + 1) {
        ModLogging::LogInfoEvent(QStringLiteral("RackScrollBar is in the wrong place - moving it"));
        scrollBar_->move(w - barWidth + 1, scrollBar_->y());
    } else {
        ModLogging::LogInfoEvent(QStringLiteral("RackScrollBar is in the correct place"));
    }
    // A window given back its own size need not move: the size is stored here.
    PlacedByWindowManager();
    StoreShownSize();
    RackGeometry::SetHeight(background, h);
    SetRackScrollBarAfterResize();
    // A change of height alone leaves the layout inside the devices as it is. Before Initialise
    // the device slots are not filled, so there is nothing to lay out.
    if (w != LastWidth && initialised_) {
        ModLogging::LogInfoEvent(
            QStringLiteral("In myRack.Resized with a changed width, so set control positions"));
        LastWidth = w;
        for (int i = 1; i <= 5; ++i)
            if (RackDeviceCanvas* device = rackDevices_[size_t(i)]; device && !device->Hidden())
                device->SetControlPositions();
    }
    ModLogging::LogInfoEvent(QStringLiteral("Done myRack.Resized"));
}

// --- Current deck and tab focus ----------------------------------------------------------

bool RackMainWindow::DeckIsShown(int deck) const {
    // Decks 1 and 2 belong to pair 1, decks 3 and 4 to pair 2. A pair that is not found counts as
    // not shown.
    const auto* pair = Lookup<RackDeviceCanvas>(QStringLiteral("RackDeviceCDPlayerPairs"), deck <= 2 ? 1 : 2);
    return pair && !pair->Hidden();
}

void RackMainWindow::SetCurrentTabbableControl(int deck) {
    ModLogging::LogInfoEvent(QStringLiteral("In Rack.SetCurrentTabbableControl to %1 (current is %2)")
                                 .arg(deck)
                                 .arg(currentCDPlayer_));
    // Controller scripts pass deck numbers unchecked.
    if (deck < 1 || deck > 4)
        return;
    // Choosing the current deck again changes no state; it only brings the keyboard focus back if
    // the deck has lost it.
    if (deck == currentCDPlayer_) {
        if (!Deck(deck).props.HasFocus)
            Deck(deck).setFocus(Qt::OtherFocusReason);
        return;
    }
    ModLogging::LogInfoEvent(
        QStringLiteral("In Rack.SetCurrentTabbableControl, inControlIndex ≠ CurrentCDPlayer"));
    const int old = currentCDPlayer_;
    currentCDPlayer_ = deck;
    Deck(old).LostTabFocus();
    Deck(deck).GotTabFocus();
}

void RackMainWindow::TabBetweenControls(int direction) {
    const int old = currentCDPlayer_;
    // A hidden deck cannot take the focus: it counts as unfocusable and the search goes on.
    if (DeckIsShown(old) && !Deck(old).props.HasFocus) {
        Deck(old).setFocus(Qt::TabFocusReason);
        return;
    }
    // Wraps round the four decks and passes over hidden ones: going forward from deck 2 with pair
    // 2 hidden, it skips 3 and 4 and stops at 1. Four steps lead back to the start, so with every
    // deck hidden the search ends on the old deck instead of running on.
    for (int step = 0; step < 4; ++step) {
        const int c = currentCDPlayer_ + direction;
        currentCDPlayer_ = c > 4 ? 1 : c < 1 ? 4 : c;
        if (DeckIsShown(currentCDPlayer_))
            break;
    }
    Deck(old).LostTabFocus();
    Deck(currentCDPlayer_).GotTabFocus();
}

// Qt passes Tab and Shift+Tab up from the child widgets to the window. Once the rack is
// initialised they switch decks, and true tells Qt that the focus has been dealt with; until then
// Qt's own order applies.
bool RackMainWindow::focusNextPrevChild(bool next) {
    if (!initialised_)
        return QMainWindow::focusNextPrevChild(next);
    TabBetweenControls(next ? 1 : -1);
    return true;
}

// --- Life ----------------------------------------------------------------------------------

void RackMainWindow::Initialise() {
    ModLogging::LogInfoEvent(QStringLiteral("In myRack.Initialise"));
    SetCurrentTabbableControl(1);
    for (int deck = 2; deck <= 4; ++deck)
        Deck(deck).SetBackdrop(true);
    // This order sets the device numbers: 1 and 3 are the deck pairs, 2 the library, 4 the mixer
    // and 5 the crossfader. Stacking, the minimise and hide buttons, the menu items and the stored
    // states go by these numbers, so a change here affects them all.
    const std::pair<const char*, int> devices[] = {{"RackDeviceCDPlayerPairs", 1},
                                                   {"RackDeviceLibraries", 1},
                                                   {"RackDeviceCDPlayerPairs", 2},
                                                   {"RackDeviceInternalMixers", 1},
                                                   {"RackDeviceCrossfaders", 1}};
    Menu* menu = Menu::Instance();
    for (int i = 1; i <= 5; ++i) {
        auto& device =
            Get<RackDeviceCanvas>(QString::fromLatin1(devices[i - 1].first), devices[i - 1].second);
        device.RackDeviceIndex = i;
        device.myViewDeviceMenuItem = menu->Item(QStringLiteral("ViewDeviceMenuItem"), i);
        device.myViewDeviceMenuItemMinimised = menu->Item(QStringLiteral("ViewDeviceMinimisedMenuItem"), i);
        // The ticks start as the device is: shown and maximised.
        device.myViewDeviceMenuItem->SetChecked(!device.Hidden());
        device.myViewDeviceMenuItemMinimised->SetChecked(device.Minimised());
        rackDevices_[size_t(i)] = &device;
    }
    ModLogging::LogInfoEvent(QStringLiteral("5 RackDevices"));
    if (ModAmbiro::Ambiro)
        ModAmbiro::Ambiro->InitialiseMoviePlayers();
    for (int i = 1; i <= 5; ++i) {
        RackDeviceCanvas& device = *rackDevices_[size_t(i)];
        // Entry 0 of the stored lists is not used, and a list that is too short leaves the device
        // as it was created. Hidden wins: a device stored as both hidden and minimised is just
        // hidden.
        if (i < ModPrefs::PrefsDisplayRackDeviceHidden.size() && ModPrefs::PrefsDisplayRackDeviceHidden[i])
            device.Hide();
        else if (i < ModPrefs::PrefsDisplayRackDeviceMinimised.size() &&
                 ModPrefs::PrefsDisplayRackDeviceMinimised[i])
            device.Minimise();
    }
    AudioEnvironment& environment = *Subsystems::Current().audioEnvironment;
    // Comes after the stored states, so without internal mixing the mixer and crossfader are
    // hidden even if the preferences would show them.
    if (environment.Exists() && !environment.UsesInternalMixerAndCrossfader()) {
        rackDevices_[4]->Hide();
        rackDevices_[5]->Hide();
    }
    LastScrollPosition = 0;
    // The width is stored before initialised_ is set, so a later resize to the same width does not
    // lay the devices out again. From then on width changes reach the devices and Tab switches
    // decks.
    LastWidth = content_->width();
    initialised_ = true;
    SetRackPosition(ModPrefs::PrefsDisplayPreferredScreen);
    // 0 lies below every device number, so all shown devices are placed. The hidden and minimised
    // states must be settled by now, since they decide how much room each device takes.
    SetRackDeviceTops(0);
    for (int i = 1; i <= 5; ++i)
        if (!rackDevices_[size_t(i)]->Hidden())
            rackDevices_[size_t(i)]->SetControlPositions();
    Get<LibraryGridControl>(QStringLiteral("RackLibraryDataGrid")).Initialise();
    Get<SourcesTreeControl>(QStringLiteral("RackSourcesTreeView")).Initialise();
    ModLogging::LogInfoEvent(QStringLiteral("Done myRack.Initialise"));
    Get<RackLibrarySplitter>(QStringLiteral("RackLibrarySplitter"))
        .SetPosition(ModPrefs::PrefsDisplayLibrarySplitterPosition);
    const QString initialised = QStringLiteral("RackHasBeenInitialised");
    // Controllers are told last, when the devices, grid, tree and splitter are set up for a script
    // to use. Those without a script of this name are skipped.
    for (DJControllerScripts* controller : Subsystems::Current().controllers->Controllers())
        if (controller->HasInterfaceScript(initialised))
            controller->CallInterfaceScript(initialised, {});
}

bool RackMainWindow::Event_CancelClose(bool) {
    return false;
}

void RackMainWindow::Event_Close() {
    ModLogging::LogInfoEvent(QStringLiteral("In myRack.Close"));
    // The last move handled may not be the last change the window manager made (a frame it
    // changed after moving the window): the frame as it stands is what the next start shows.
    StoreShownPlacement();
    // The decks are emptied while the rack can still be found through the shared pointers. Once
    // these are cleared, Current() gives null and the rack's small buttons do nothing.
    for (int deck = 1; deck <= 4; ++deck)
        Deck(deck).EmptyCDPlayer();
    ModLogging::LogInfoEvent(QStringLiteral("Emptied all CD Players"));
    Get<SearchFieldCanvas>(QStringLiteral("LibrarySearchField")).Event_Close();
    if (ControlRegistry::Rack() == &registry_)
        ControlRegistry::SetRack(nullptr);
    ModPrefs::SetMyRack(nullptr);
    ModLogging::LogInfoEvent(QStringLiteral("Done myRack.Close and set myRack = nil"));
}

void RackMainWindow::Event_Activate() {
    if (currentCDPlayer_ > 0)
        Deck(currentCDPlayer_).Refresh();
}

void RackMainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Qt sends this event when the window loses activation as well as when it gains it, so
    // isActiveWindow() picks out the gain. The test of Current() keeps a rack that has already
    // closed from refreshing its deck.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && Current() == this)
        Event_Activate();
    if (event->type() == QEvent::WindowStateChange)
        NoteWindowState(static_cast<QWindowStateChangeEvent*>(event)->oldState(), event->spontaneous());
}

void RackMainWindow::closeEvent(QCloseEvent* event) {
    // The window has no close box; a desktop's close request is the Quit command.
    event->ignore();
    // The ignored event leaves the window open, so its closing is left to quitting. The
    // application is told to quit from here only when _FileQuit_Action returns false.
    if (!_FileQuit_Action())
        if (App* app = App::Instance())
            app->Quit(0);
}

QWidget& RackMainWindow::Content() const {
    return *content_;
}
