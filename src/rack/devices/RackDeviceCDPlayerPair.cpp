/*
 * Places two decks and their loose controls on the panel and switches them between the full and
 * the minimised layout. GetCDPlayerLeft gives each deck's left edge, and SetControlPositions sets
 * everything else at fixed offsets from it. Minimising and maximising lay out first, then change
 * visibility and backdrops. Whether the pair may be hidden depends on the other pair and on its
 * own decks, so each show or hide makes the other pair's hide button check again.
 */
#include "rack/devices/RackDeviceCDPlayerPair.h"

#include "controls/RackGeometry.h"
#include "controls/SkinPictures.h"
#include "deck/QuendalF.h"
#include "rack/RackMainWindow.h"

void RackDeviceCDPlayerPair::Open() {
    MaximisedHeight = 209;
    MinimisedHeight = 28;
}

void RackDeviceCDPlayerPair::PaintBackground() {
    DrawPanel(QStringLiteral("rack_quendalf_max"));
    if (Minimised())
        return;
    // At the full height of 209 the divider is 150 rows high, from row 30 to row 179.
    const int h = height();
    const int m = width() / 2;
    DrawInto(QRect(m, 30, 2, h - 59),
             [&](QPainter& g) { g.fillRect(m, 30, 2, h - 59, QColor(102, 102, 102)); });
}

int RackDeviceCDPlayerPair::GetCDPlayerLeft(int deck) const {
    const RackMainWindow* rack = RackMainWindow::Current();
    const int w = width();
    const int d = rack->Get<QWidget>(QStringLiteral("CDPlayer"), deck).width();
    // The deck is centred in a half that leaves out 116 pixels of the width and begins 42 pixels
    // in; the even deck mirrors the odd one. With a width of 1100 and a deck 450 wide, half is 492
    // and c is 63, so the odd deck stands at 63 and the even one at 1100 - 63 - 450 = 587.
    const int half = (w - 116) / 2;
    const int c = (half - d) / 2 + 42;
    return deck % 2 == 1 ? c : w - c - d;
}

void RackDeviceCDPlayerPair::SetControlPositions() {
    const RackMainWindow* rack = RackMainWindow::Current();
    if (!rack)
        return;
    using namespace RackGeometry;
    for (int d = FirstDeck(); d <= FirstDeck() + 1; ++d) {
        const int k = GetCDPlayerLeft(d);
        const int t = Top(*this);
        auto control = [&](const char* name) -> QWidget& {
            return rack->Get<QWidget>(QString::fromLatin1(name), d);
        };
        QWidget& deck = control("CDPlayer");
        QWidget& title = control("CDCurrentTrackText");
        QWidget& number = control("PlayerNumberCanvas");
        // The base class changes the minimised flag before it calls MinimiseWork or MaximiseWork,
        // so this already tells the new state.
        if (Minimised()) {
            Move(deck, k, t + 1);
            SetHeight(deck, 26);
            Move(title, k + 30, t + 4);
            SetWidth(title, 234);
            Move(number, k + 7, t + 6);
            Resize(number, QSize(12, 16));
        } else {
            Move(deck, k, t + 7);
            SetHeight(deck, 174);
            Move(title, k + 23, t + 183);
            SetWidth(title, 412);
            // This box, the tempo slider, the jog wheel and the position slider have no minimised
            // place: ShowDeckControls hides them in that state, and they are placed again on
            // maximising.
            Move(control("CDCurrentTrackBox"), k + 16, t + 184);
            Move(control("CDTempoSlider"), k + 395, t + 13);
            Move(control("CDJogWheel"), k + 6, t + 75);
            Move(control("CDTrackPositionSlider"), k + 129, t + 86);
            Move(number, k + 46, t + 29);
            Resize(number, QSize(13, 19));
        }
    }
}

void RackDeviceCDPlayerPair::ShowDeckControls(bool maximised) {
    const RackMainWindow* rack = RackMainWindow::Current();
    for (int d = FirstDeck(); d <= FirstDeck() + 1; ++d) {
        for (const char* name : {"CDCurrentTrackBox", "CDTempoSlider", "CDJogWheel", "CDTrackPositionSlider"})
            rack->Get<QWidget>(QString::fromLatin1(name), d).setVisible(maximised);
        // The deck was resized with its old backdrop: it draws once more in its new state.
        auto& deck = rack->Get<QuendalF>(QStringLiteral("CDPlayer"), d);
        deck.SetBackdrop(false);
        deck.MarkDirty();
        auto& number = rack->Get<DrawnCanvas>(QStringLiteral("PlayerNumberCanvas"), d);
        // The number has a picture for each state: deck 3 uses "player3" or "player3minimised",
        // matching the two sizes given in SetControlPositions.
        number.SetBackdrop(SkinPictures::Named(maximised ? QStringLiteral("player%1").arg(d)
                                                         : QStringLiteral("player%1minimised").arg(d)));
        number.Refresh();
    }
}

void RackDeviceCDPlayerPair::MinimiseWork() {
    SetControlPositions();
    ShowDeckControls(false);
}

void RackDeviceCDPlayerPair::MaximiseWork() {
    SetControlPositions();
    ShowDeckControls(true);
}

bool RackDeviceCDPlayerPair::MayHide() const {
    const RackMainWindow* rack = RackMainWindow::Current();
    // Refusing while the other pair is hidden keeps Hide from taking the last deck pair off the
    // rack.
    if (rack->Get<RackDeviceCanvas>(QStringLiteral("RackDeviceCDPlayerPairs"), OtherPair()).Hidden())
        return false;
    for (int d = FirstDeck(); d <= FirstDeck() + 1; ++d) {
        const auto& deck = rack->Get<QuendalF>(QStringLiteral("CDPlayer"), d);
        if (deck.IsPlaying() || deck.IsStuttering())
            return false;
    }
    return true;
}

void RackDeviceCDPlayerPair::CheckOtherHider() const {
    const RackMainWindow* rack = RackMainWindow::Current();
    // The hide buttons of the two pairs are numbered 1 and 3, unlike the pairs themselves, which
    // are 1 and 2; OtherPair would give the wrong number here.
    rack->Checked<RackHideButton>(RackControls::RackHider, ControlIndex() == 1 ? 3 : 1)
        .CheckIfHideableStateHasChanged();
}

void RackDeviceCDPlayerPair::ShowWork() {
    CheckOtherHider();
}

void RackDeviceCDPlayerPair::HideWork() {
    // The hidden flag is already set when this runs, so the other button's check meets the new
    // state.
    CheckOtherHider();
    RackMainWindow* rack = RackMainWindow::Current();
    const int current = rack->CurrentCDPlayer();
    // When the current deck belongs to the pair being hidden, the choice moves to 3 from the first
    // pair or 1 from the second. With deck 2 current, hiding the first pair selects 3; with deck 4
    // current nothing moves.
    if (current == FirstDeck() || current == FirstDeck() + 1)
        rack->SetCurrentTabbableControl(ControlIndex() == 1 ? 3 : 1);
}
