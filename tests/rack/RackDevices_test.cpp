// The five rack devices' operations from each state, a deck pair's refusals, the library's
// drag, the crossfader's selectors, the buttons, and the VU timer around it all.
#include "MenuChoice.h"
#include "RackFixture.h"

#include "controls/SkinPictures.h"
#include "controls/StartStopTimer.h"
#include "core/MenuItem.h"
#include "rack/RackButtons.h"
#include "rack/devices/CrossfaderSelecterCanvas.h"
#include "rack/devices/RackDeviceLibrary.h"
#include "rack/devices/VUTimerPause.h"
#include "support/qt/MouseEvents.h"

namespace {

// The four operations each device offers, crossed below with the states they can start from.
// NoRack means the rack was closed before the operation.
enum class Op { Show, Hide, Minimise, Maximise };
enum class From { ShownMaximised, ShownMinimised, HiddenMaximised, HiddenMinimised, NoRack };

// Full heights by device number: pair 1, library, pair 2, mixer, crossfader. Entry 0 is a filler,
// because devices count from 1.
const int kMaximised[] = {0, 209, 209, 209, 209, 88};

// The two flags are independent: a hidden device remembers whether it was minimised.
struct Flags {
    bool hidden;
    bool minimised;
};

// The flags the device has before the operation. NoRack gives both as false because the test shows
// and maximises the device before it closes the rack.
Flags Start(From from) {
    switch (from) {
    case From::ShownMaximised:
        return {false, false};
    case From::ShownMinimised:
        return {false, true};
    case From::HiddenMaximised:
        return {true, false};
    case From::HiddenMinimised:
        return {true, true};
    case From::NoRack:
        return {false, false};
    }
    // Reached only for a value outside the enumerators; both flags are then false.
    return {};
}

// What the operation leaves: the shared contract of the devices' operations.
Flags After(Op op, From from) {
    // The result starts as a copy of the starting flags, and each operation changes one of them at
    // most. Hide from ShownMinimised gives hidden and minimised, and a later Show brings the
    // device back minimised.
    Flags f = Start(from);
    if (from == From::NoRack)
        return f;
    switch (op) {
    case Op::Show:
        f.hidden = false;
        break;
    case Op::Hide:
        f.hidden = true;
        break;
    case Op::Minimise:
        f.minimised = true;
        break;
    case Op::Maximise:
        f.minimised = false;
        break;
    }
    return f;
}

void Apply(RackDeviceCanvas& device, Op op) {
    switch (op) {
    case Op::Show:
        device.Show();
        break;
    case Op::Hide:
        device.Hide();
        break;
    case Op::Minimise:
        device.Minimise();
        break;
    case Op::Maximise:
        device.Maximise();
        break;
    }
}

} // namespace

// Five devices, five starting states and four operations make 100 combinations. The test framework
// also calls SetUp before this body and TearDown after it, so the fixture has to bear the extra
// calls made for each device.
TEST_F(RackFixture, EveryOperationOnEveryDeviceFromEveryStateKeepsFlagsHeightTicksAndPreferences) {
    const Op ops[] = {Op::Show, Op::Hide, Op::Minimise, Op::Maximise};
    const From froms[] = {From::ShownMaximised, From::ShownMinimised, From::HiddenMaximised,
                          From::HiddenMinimised, From::NoRack};
    for (int i = 1; i <= 5; ++i) {
        // One rack per device; the rack closes for the last starting state.
        SetUp();
        Open();
        // Taken anew for each device number, since every Open() builds on a fresh SetUp.
        RackDeviceCanvas& device = Device(i);
        auto& meters = rack->Get<StartStopTimer>(QStringLiteral("MultiVUTimer"));
        for (const From from : froms)
            for (const Op op : ops) {
                SCOPED_TRACE(testing::Message()
                             << "device " << i << " op " << int(op) << " from " << int(from));
                if (from != From::NoRack) {
                    const Flags start = Start(from);
                    // The order makes the start independent of what the previous combination left:
                    // show first, then set the height, and hide last so that the device ends
                    // hidden with the wanted minimised flag.
                    device.Show();
                    start.minimised ? device.Minimise() : device.Maximise();
                    if (start.hidden)
                        device.Hide();
                } else if (RackMainWindow::Current()) {
                    // Runs for the first operation only; after the close Current() is null and the
                    // other three skip it. The device must be reset before the close, because
                    // without a rack these calls have no effect. The window object itself lives
                    // on, so device and meters can still be read.
                    device.Show();
                    device.Maximise();
                    rack->Event_Close();
                }
                // Set after the preparation, so that the check at the end is about this one
                // operation: it may pause the meters but has to leave them running as before.
                meters.SetMode(Timer::ModeMultiple);
                Apply(device, op);
                const Flags want = After(op, from);
                EXPECT_EQ(device.Hidden(), want.hidden);
                EXPECT_EQ(device.Minimised(), want.minimised);
                // The height follows the minimised flag alone. A hidden device keeps the height it
                // would have when shown, 28 or its entry in kMaximised.
                EXPECT_EQ(device.height(), want.minimised ? 28 : kMaximised[i]);
                // isVisibleTo asks whether the device would be visible if the content were, so the
                // check does not depend on the test window being on screen.
                EXPECT_EQ(device.isVisibleTo(&rack->Content()), !want.hidden);
                EXPECT_EQ(device.myViewDeviceMenuItem->Checked(), !want.hidden);
                EXPECT_EQ(device.myViewDeviceMenuItemMinimised->Checked(), want.minimised);
                EXPECT_EQ(ModPrefs::PrefsDisplayRackDeviceHidden[i], want.hidden);
                // Preferences are compared even for NoRack, where they must still hold the values
                // from before the close.
                EXPECT_EQ(ModPrefs::PrefsDisplayRackDeviceMinimised[i], want.minimised);
                EXPECT_EQ(meters.Mode(), Timer::ModeMultiple);
                if (i == 2 && !want.hidden) { // the library's grip: only while not minimised
                    EXPECT_EQ(device.Resizable, !want.minimised);
                }
            }
        TearDown();
    }
}

TEST_F(RackFixture, APairHidesOnlyWhileTheOtherIsShownAndItsDecksNeitherPlayNorStutter) {
    Open();
    // Paused and cued decks do not keep their pair on screen; only playing and stuttering ones do,
    // as the steps below show.
    rack->Deck(3).props.IsPaused = true;
    rack->Deck(4).props.IsCued = true;
    Device(3).Hide();
    EXPECT_TRUE(Device(3).Hidden());
    Device(1).Hide(); // the other pair is hidden
    EXPECT_FALSE(Device(1).Hidden());
    // Equal cache keys mean that both images share the same data, so this tells the pictures apart
    // without comparing pixels. Pair 1's hider turns inactive as soon as pair 2 is hidden, though
    // nothing was done to pair 1.
    EXPECT_EQ(rack->Get<DrawnCanvas>(QStringLiteral("RackHider"), 1).Backdrop().cacheKey(),
              SkinPictures::Named(QStringLiteral("minimiserhideinactive")).cacheKey());
    Device(3).Show();
    EXPECT_EQ(rack->Get<DrawnCanvas>(QStringLiteral("RackHider"), 1).Backdrop().cacheKey(),
              SkinPictures::Named(QStringLiteral("minimiserhideactive")).cacheKey());
    EXPECT_TRUE(Device(3).Minimised()); // hidden minimised, shown minimised
    rack->Deck(4).props.IsStuttering = true;
    Device(3).Hide();
    EXPECT_FALSE(Device(3).Hidden());
    // Pair 2 is shown at this point, so the playing deck is the only reason left to refuse, and
    // the button is refused just like a direct Hide.
    rack->Deck(1).props.IsPlaying = true;
    SendMouse(Control(QStringLiteral("RackHider"), 1), QEvent::MouseButtonPress, QPoint(5, 5));
    EXPECT_FALSE(Device(1).Hidden());
}

TEST_F(RackFixture, HidingAPairMovesTheCurrentDeckOnlyWhenItWasOnThatPair) {
    Open();
    // Deck 2 is on pair 1, so hiding that pair has to move the current deck to 3, the first of the
    // other pair.
    rack->SetCurrentTabbableControl(2);
    Device(1).Hide();
    EXPECT_EQ(rack->CurrentCDPlayer(), 3);
    // Showing a pair again does not bring the current deck back. It stays 3, so the second Hide
    // finds it on the other pair and leaves it alone.
    Device(1).Show();
    Device(1).Hide();
    EXPECT_EQ(rack->CurrentCDPlayer(), 3);
    // Pair 1 must be shown before pair 2 can be hidden, since one pair has to stay. The current
    // deck then moves from 3 to 1.
    Device(1).Show();
    Device(3).Hide();
    EXPECT_EQ(rack->CurrentCDPlayer(), 1);
}

TEST_F(RackFixture, MinimiseButtonsShowTheirPictureAtOnceAndFlipTheirDevice) {
    Open();
    auto& minimiser = rack->Get<DrawnCanvas>(QStringLiteral("RackMinimiser"), 4);
    // A drag with no points in between amounts to a click: a press and a release at the same
    // place.
    SendDrag(minimiser, QPoint(3, 3), {});
    EXPECT_TRUE(Device(4).Minimised());
    // Read before any Refresh, so the click itself must have drawn the closed picture.
    EXPECT_EQ(minimiser.Surface().pixel(12, 8),
              SkinPictures::Named(QStringLiteral("minimiserclosed")).pixel(12, 8));
    minimiser.Refresh(); // repainting a minimised device's button draws the closed picture
    EXPECT_EQ(minimiser.Surface().pixel(14, 8),
              SkinPictures::Named(QStringLiteral("minimiserclosed")).pixel(14, 8));
    SendDrag(minimiser, QPoint(3, 3), {});
    EXPECT_FALSE(Device(4).Minimised());
    minimiser.Refresh();
    EXPECT_EQ(minimiser.Surface().pixel(12, 8),
              SkinPictures::Named(QStringLiteral("minimiseropen")).pixel(12, 8));
    // Hiders 2, 4 and 5 keep their picture; hider 5 hides the crossfader.
    auto& hider = rack->Get<Hider>(QStringLiteral("RackHider"), 5);
    // Only the hiders of the two pairs change their picture with the state, so the key must be the
    // same before and after the check.
    const qint64 before = hider.Backdrop().cacheKey();
    hider.CheckIfHideableStateHasChanged();
    EXPECT_EQ(hider.Backdrop().cacheKey(), before);
    SendMouse(hider, QEvent::MouseButtonPress, QPoint(3, 3));
    EXPECT_TRUE(Device(5).Hidden());
}

TEST_F(RackFixture, EachMinimiseButtonShowsItsDevicesStateHoweverItWasChanged) {
    Open();
    const QImage open = SkinPictures::Named(QStringLiteral("minimiseropen"));
    const QImage closed = SkinPictures::Named(QStringLiteral("minimiserclosed"));
    // A pixel where the two pictures differ.
    QPoint telling(-1, -1);
    // Scans row by row and stops both loops at the first difference, as soon as telling.x() is no
    // longer negative.
    for (int y = 0; y < open.height() && telling.x() < 0; ++y)
        for (int x = 0; x < open.width() && telling.x() < 0; ++x)
            if (open.pixel(x, y) != closed.pixel(x, y))
                telling = QPoint(x, y);
    // If the pictures were identical there would be no pixel to tell them apart, and (-1, -1)
    // would be outside both images.
    ASSERT_GE(telling.x(), 0);
    enum class Way { Button, MinimisedItem, HideItem, ShowItem, Minimise, Maximise };
    // The order matters. Device 1, which opens maximised, goes minimised, maximised, minimised,
    // maximised, is hidden and shown, then goes on to minimised, maximised, minimised, maximised,
    // stays maximised under Maximise and ends minimised. Button and menu item thus take turns at
    // undoing each other's change.
    const Way ways[] = {Way::Button,   Way::MinimisedItem, Way::MinimisedItem, Way::Button,
                        Way::HideItem, Way::ShowItem,      Way::MinimisedItem, Way::Button,
                        Way::Minimise, Way::Button,        Way::Maximise,      Way::MinimisedItem};
    for (int i = 1; i <= 5; ++i) {
        auto& button = rack->Get<DrawnCanvas>(QStringLiteral("RackMinimiser"), i);
        for (size_t step = 0; step < std::size(ways); ++step) {
            SCOPED_TRACE(testing::Message() << "device " << i << " step " << step);
            switch (ways[step]) {
            case Way::Button:
                SendDrag(button, QPoint(3, 3), {});
                break;
            case Way::MinimisedItem:
                // Choose returns false for a disabled item, so the assertion also demands that the
                // item is enabled in this state.
                ASSERT_TRUE(menutest::Choose("ViewDeviceMinimisedMenuItem", i));
                break;
            case Way::HideItem:
            case Way::ShowItem:
                // Hiding and showing are the same menu item, which flips the device; the step
                // before decides which of the two it does.
                ASSERT_TRUE(menutest::Choose("ViewDeviceMenuItem", i));
                break;
            case Way::Minimise:
                Device(i).Minimise();
                break;
            case Way::Maximise:
                Device(i).Maximise();
                break;
            }
            QApplication::processEvents();
            // The expected picture comes from the device's own flag, not from a list of states, so
            // the same steps also suit device 3, which opens minimised.
            const QImage& shows = Device(i).Minimised() ? closed : open;
            EXPECT_EQ(button.Surface().pixel(telling), shows.pixel(telling));
        }
    }
}

TEST_F(RackFixture, TheLibraryDragsBetween120And1200FromInsideItsGripOnly) {
    Open();
    RackDeviceLibrary& library = rack->Get<RackDeviceLibrary>(QStringLiteral("RackDeviceLibraries"), 1);
    // W 1008, H 209: a hit needs 977 < x < 1000 and 187 < y < 203; the border is no hit.
    for (const QPoint border : {QPoint(977, 195), QPoint(1000, 195), QPoint(990, 187), QPoint(990, 203)}) {
        // A drag of 50 down would give 259 if the press took hold, so an unchanged 209 shows that
        // the border missed the grip.
        SendDrag(library, border, {border + QPoint(0, 50)});
        EXPECT_EQ(library.height(), 209) << border.x() << "," << border.y();
    }
    // The press is 14 above the lower edge (209 - 195), so moving to y = 60 asks for 74 and ends
    // at the minimum of 120. The last point also goes far to the right, yet the width stays 1008.
    SendDrag(library, QPoint(990, 195), {QPoint(990, 60), QPoint(990, 0), QPoint(1200, 20)});
    EXPECT_EQ(library.height(), 120);
    EXPECT_EQ(library.width(), 1008);
    // At height 120 the grip has moved up with the lower edge. The press is 12 above it, so y =
    // 1500 asks for 1512 and the height stops at 1200.
    SendDrag(library, QPoint(990, 108), {QPoint(990, 1500)});
    EXPECT_EQ(library.height(), 1200);
    EXPECT_EQ(library.MaximisedHeight, 1200);
    EXPECT_EQ(ModPrefs::PrefsDisplayRackDeviceLibrary1MaximisedHeight, 1200);
    // The devices below move with the library: pair 2 starts under pair 1's 209 and the library's
    // 1200.
    EXPECT_EQ(RackGeometry::Top(Device(3)), 209 + 1200);
    library.Minimise();
    library.Maximise();
    EXPECT_EQ(library.height(), 1200);
    library.Minimise();
    // At height 28 the point y = 14 would be inside the grip's usual distance from the lower edge,
    // so only the minimised state explains why nothing happens.
    SendDrag(library, QPoint(990, 14), {QPoint(990, 300)}); // no grip while minimised
    EXPECT_EQ(library.height(), 28);
    EXPECT_FALSE(Shows(QStringLiteral("RackLibraryDataGrid")));
}

TEST_F(RackFixture, AStoredLibraryHeightIsUsedWhenItLeavesAGripElse209) {
    // Each pair is the stored height and the height it opens with. The accepted range is 28 to
    // 9999, both included; 27 and 10000 just miss it and give 209. A stored 100 is kept although a
    // drag cannot go below 120.
    const std::pair<int, int> cases[] = {{100, 100}, {28, 28},     {27, 209},   {0, 209},
                                         {-5, 209},  {9999, 9999}, {10000, 209}};
    for (const auto& [stored, opened] : cases) {
        SCOPED_TRACE(stored);
        // A fresh fixture for each case, because the stored height has to be in place before
        // Open().
        SetUp();
        ModPrefs::PrefsDisplayRackDeviceLibrary1MaximisedHeight = stored;
        Open();
        EXPECT_EQ(Device(2).height(), opened);
        TearDown();
    }
    // Stored 100: dragging up changes nothing, dragging down to 120 or more resizes.
    SetUp();
    ModPrefs::PrefsDisplayRackDeviceLibrary1MaximisedHeight = 100;
    Open();
    QWidget& library = Device(2);
    SendDrag(library, QPoint(990, 86), {QPoint(990, 40)});
    EXPECT_EQ(library.height(), 100);
    // The press is 14 above the edge at height 100, so y = 126 gives 126 + 14 = 140.
    SendDrag(library, QPoint(990, 86), {QPoint(990, 126)});
    EXPECT_EQ(library.height(), 140);
}

TEST_F(RackFixture, TheSplitterKeepsItsMinimumAreasAndStoresItsPosition) {
    Open();
    auto& splitter = Control(QStringLiteral("RackLibrarySplitter"));
    // Moves the splitter 40 to the right: the sources tree grows and the grid gives up the room.
    SendDrag(splitter, QPoint(5, 5), {QPoint(45, 5)});
    EXPECT_EQ(WindowRect(QStringLiteral("RackSourcesTreeView")).width(), 226);
    EXPECT_EQ(WindowRect(QStringLiteral("RackLibraryDataGrid")), QRect(268, 250, 697, 156));
    EXPECT_EQ(ModPrefs::PrefsDisplayLibrarySplitterPosition, 252);
    // Drag points are relative to the splitter, so (5, 5) hits it wherever the last drag left it.
    // Far to the left the tree keeps 120, and far to the right the grid keeps 200.
    SendDrag(Control(QStringLiteral("RackLibrarySplitter")), QPoint(5, 5), {QPoint(-500, 5)});
    EXPECT_EQ(WindowRect(QStringLiteral("RackSourcesTreeView")).width(), 120);
    SendDrag(Control(QStringLiteral("RackLibrarySplitter")), QPoint(5, 5), {QPoint(2000, 5)});
    EXPECT_EQ(WindowRect(QStringLiteral("RackLibraryDataGrid")).width(), 200);
}

TEST_F(RackFixture, SelectorClicksPlainOptionAndCommand) {
    Open();
    auto& prefs = ModPrefs::PrefsCrossfaderChannelActive;
    // Press and release carry the same modifier keys, so one call is one complete click.
    auto click = [&](int n, Qt::KeyboardModifiers keys) {
        SendMouse(Control(QStringLiteral("CrossfaderSelecter"), n), QEvent::MouseButtonPress, QPoint(20, 20),
                  keys);
        SendMouse(Control(QStringLiteral("CrossfaderSelecter"), n), QEvent::MouseButtonRelease,
                  QPoint(20, 20), keys);
    };
    click(1, {}); // decks 1 and 3 on the left: selector 1 goes dark
    EXPECT_FALSE(prefs[1]);
    // Qt reports the Option key as AltModifier and, on macOS, Command as ControlModifier.
    // Selectors 1 to 4 are channels 1 to 4 on the left and 5 to 8 the same channels on the right,
    // so 7 is channel 3.
    click(7, Qt::AltModifier); // channel 3 alone on the right; the left untouched
    EXPECT_EQ((std::array<bool, 4>{prefs[5], prefs[6], prefs[7], prefs[8]}),
              (std::array<bool, 4>{false, false, true, false}));
    EXPECT_EQ((std::array<bool, 4>{prefs[1], prefs[2], prefs[3], prefs[4]}),
              (std::array<bool, 4>{false, false, true, false}));
    // The clicked selector decides for its whole side: 3 is lit, so all four go off, and the same
    // click on the now dark 3 turns all four on.
    click(3, Qt::ControlModifier); // a lit selector 3: the whole left side off
    EXPECT_EQ((std::array<bool, 4>{prefs[1], prefs[2], prefs[3], prefs[4]}),
              (std::array<bool, 4>{false, false, false, false}));
    click(3, Qt::ControlModifier); // and all on again
    EXPECT_EQ((std::array<bool, 4>{prefs[1], prefs[2], prefs[3], prefs[4]}),
              (std::array<bool, 4>{true, true, true, true}));
    // The LED follows the preference.
    auto& selector = rack->Get<CrossfaderSelecterCanvas>(QStringLiteral("CrossfaderSelecter"), 5);
    // Selector 5 went off with the Option click on 7; the repaint must show that though selector 5
    // itself was never clicked.
    selector.Refresh();
    EXPECT_EQ(selector.Surface().pixel(11, 5), SkinPictures::Named(QStringLiteral("ledoff")).pixel(5, 5));
}

TEST_F(RackFixture, AWidthChangeWhileMinimisedIsLaidOutByMaximise) {
    Open();
    Device(4).Minimise();
    Device(5).Minimise();
    // An assertion that fails inside a helper ends only the helper. This wrapper ends the test
    // too, so the positions below are not checked at a wrong size.
    ASSERT_NO_FATAL_FAILURE(SetContentSize(1054, 1125));
    Device(4).Maximise();
    Device(5).Maximise();
    // The mixer's top is asked for and not written as a number, since it depends on the heights of
    // the three devices above it.
    const int mixerTop = RackGeometry::Top(Device(4));
    EXPECT_EQ(WindowRect(QStringLiteral("ChannelGain"), 1).topLeft(), QPoint(202, mixerTop + 9));
    EXPECT_EQ(WindowRect(QStringLiteral("MasterVURight")).left(), 958);
    EXPECT_EQ(WindowRect(QStringLiteral("CrossFader")).left(), 297 + 163);
    EXPECT_TRUE(Shows(QStringLiteral("ChannelGain"), 1));
}

TEST_F(RackFixture, TheMeterTimerIsPutBackUnlessAStartOrStopDecidedMeanwhile) {
    Open();
    auto& meters = rack->Get<StartStopTimer>(QStringLiteral("MultiVUTimer"));
    meters.SetMode(Timer::ModeMultiple);
    {
        VUTimerPause pause(*rack);
        EXPECT_EQ(meters.Mode(), Timer::ModeOff);
        // The meters are already off, so this Stop changes no mode, but it counts as a decision:
        // Restore must not bring back ModeMultiple.
        meters.Stop(); // a deck's focus change stopped the meters
        pause.Restore();
    }
    EXPECT_EQ(meters.Mode(), Timer::ModeOff);
    {
        VUTimerPause pause(*rack);
        // The opposite case: the meters were off when this pause began, and Restore must not turn
        // them off again after the Start.
        meters.Start();
        meters.SetMode(Timer::ModeSingle);
        pause.Restore();
    }
    EXPECT_EQ(meters.Mode(), Timer::ModeSingle);
    meters.SetMode(Timer::ModeMultiple);
    // Minimise neither starts nor stops the meters, so the mode from before the operation comes
    // back.
    Device(4).Minimise();
    EXPECT_EQ(meters.Mode(), Timer::ModeMultiple);
}
