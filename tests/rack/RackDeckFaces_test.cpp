// The real rack at 1600 x 1150 (a 1600 x 1200 screen less the title allowance and the menu
// bar): every deck button shows its face, whatever repainted the rack, at first start, with
// two decks playing, after a menu closed over a deck and with four decks shown; two decks in
// the same state show the same pixels there. The grabs are kept as test output.
#include "RackFixture.h"

#include "controls/RackScrollBar.h"
#include "deck/DeckButtons.h"
#include "deck/DeckFixture.h"
#include "support/qt/Contrast.h"
#include "support/qt/SteppedClock.h"

#include <QMenu>

#include <map>
#include <set>

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 1150;
// What a first start gives the library there: the height the other devices leave (pair 1
// and the mixer at 209, pair 2 minimised to 28, the crossfader at 88).
constexpr int kLibraryHeight = kHeight - (209 + 28 + 209 + 88);

class RackDeckFaces : public RackFixture {
protected:
    // The LCD digits, so that the grabs show the read-outs.
    static void SetUpTestSuite() { ModGraphicsLoader().LoadAllGraphics(); }

    void SetUp() override {
        RackFixture::SetUp();
        ModPrefs::PrefsDisplayRackDeviceLibrary1MaximisedHeight = kLibraryHeight;
        ModAmbiro::Ambiro = std::unique_ptr<AMB_Base>(audio);
        Open();
        SetContentSize(kWidth, kHeight);
    }
    void TearDown() override {
        RackFixture::TearDown();
        ModAmbiro::Ambiro.reset();
    }

    // Gives the deck a track and plays it from its cue point.
    void Play(int deck) {
        auto list = std::make_shared<CDPlayerPlaylist>();
        list->Tracks.push_back(CDPlayerTrack::Create(decktracks::kUniqueID, library.library));
        list->CurrentTrackIndex = 1;
        rack->Deck(deck).props.myPlaylist = list;
        audio->loaded[size_t(deck)] = true;
        audio->movieDuration[size_t(deck)] = 215;
        rack->Deck(deck).SetIsCued();
        rack->Deck(deck).PlayPauseSong();
    }

    // Where button `row` of the deck stands in the grab, in the deck's present layout.
    QRect ButtonArea(int deck, const DeckButtons::Row& row) {
        const bool minimised = rack->Deck(deck).Minimised();
        const QImage face = SkinPictures::Named(QString::fromLatin1(minimised ? row.minUp : row.up));
        return QRect(WindowRect(QStringLiteral("CDPlayer"), deck).topLeft() +
                         (minimised ? QPoint(row.minX, row.minY) : QPoint(row.x, row.y)),
                     face.size());
    }

    // Every button of the deck that its layout has shows its face: up, or down for the
    // button numbers in `down`.
    void ExpectFaces(const QImage& grab, int deck, const std::set<int>& down = {}) {
        const bool minimised = rack->Deck(deck).Minimised();
        for (size_t i = 0; i < std::size(DeckButtons::kRows); ++i) {
            const DeckButtons::Row& row = DeckButtons::kRows[i];
            if (minimised && !row.minUp)
                continue;
            const int number = int(i) + 1;
            const bool isDown = down.count(number) > 0;
            const char* name = minimised ? (isDown ? row.minDown : row.minUp) : (isDown ? row.down : row.up);
            const QImage face = SkinPictures::Named(QString::fromLatin1(name));
            const QRect area = ButtonArea(deck, row);
            // A face may leave a strip clear where another control stands over its place.
            EXPECT_TRUE(::Shows(grab, face, area.topLeft()))
                << "deck " << deck << ", button " << number << " (" << name << ") at " << area.x() << ", "
                << area.y();
        }
    }

    // The two decks show the same pixels over every button (over its face's opaque pixels).
    void ExpectSameButtons(const QImage& grab, int deck, int other) {
        const bool minimised = rack->Deck(deck).Minimised();
        for (size_t i = 0; i < std::size(DeckButtons::kRows); ++i) {
            const DeckButtons::Row& row = DeckButtons::kRows[i];
            if (minimised && !row.minUp)
                continue;
            const QImage face = SkinPictures::Named(QString::fromLatin1(minimised ? row.minUp : row.up));
            const QPoint at = ButtonArea(deck, row).topLeft(), otherAt = ButtonArea(other, row).topLeft();
            int differing = 0;
            for (int y = 0; y < face.height(); ++y)
                for (int x = 0; x < face.width(); ++x)
                    differing += qAlpha(face.pixel(x, y)) == 255 &&
                                 grab.pixel(at + QPoint(x, y)) != grab.pixel(otherAt + QPoint(x, y));
            EXPECT_EQ(differing, 0) << "decks " << deck << " and " << other << ", button " << i + 1;
        }
    }

    void ExpectAllFaces(const QImage& grab, int decks) {
        for (int deck = 1; deck <= decks; ++deck)
            ExpectFaces(grab, deck);
        for (int deck = 2; deck <= decks; ++deck)
            ExpectSameButtons(grab, 1, deck);
    }

    SteppedClock clock;
    QStringList audioCalls;
    ScriptedEnvironment* audio = new ScriptedEnvironment(audioCalls);
    decktracks::LibraryWithOneRow library;
    DeckPreferences preferences; // pitch lock in use: its button has its face
};

TEST_F(RackDeckFaces, AtFirstStartEveryButtonShowsItsFace) {
    const QImage grab = Grab(QStringLiteral("faces-first-start"));
    ASSERT_TRUE(rack->Deck(3).Minimised());
    ExpectAllFaces(grab, 2);
    ExpectFaces(grab, 3);
    ExpectFaces(grab, 4);
    ExpectSameButtons(grab, 3, 4);
}

TEST_F(RackDeckFaces, PlayingDecksShowTheirButtonsPressedThenAtRestThroughRepaints) {
    Play(1);
    Play(2);
    ASSERT_TRUE(rack->Deck(1).props.IsPlaying && rack->Deck(2).props.IsPlaying);
    // Within the press a repaint keeps the pressed face; the release shows the face at rest.
    rack->Deck(1).Refresh();
    QImage grab = Grab(QStringLiteral("faces-play-pressed"));
    ExpectFaces(grab, 1, {QuendalF::kPlayPauseButton});
    ExpectFaces(grab, 2, {QuendalF::kPlayPauseButton});
    ExpectSameButtons(grab, 1, 2);
    clock.AdvanceMs(100);
    for (int deck : {1, 2})
        rack->Deck(deck).Refresh();
    clock.AdvanceMs(300); // the sound timer draws the playing decks meanwhile
    grab = Grab(QStringLiteral("faces-two-decks-playing"));
    ExpectAllFaces(grab, 2);

    // A bend held through a repaint stays pressed, and rests again when it ends.
    rack->Deck(2).StartPitchBendUp();
    rack->Deck(2).Refresh();
    ExpectFaces(Grab(QStringLiteral("faces-bend-held")), 2, {QuendalF::kPitchBendUpButton});
    rack->Deck(2).EndPitchBendUp();
    rack->Deck(2).Refresh();
    ExpectAllFaces(Grab(QStringLiteral("faces-bend-ended")), 2);
}

TEST_F(RackDeckFaces, AMenuClosedOverADeckLeavesEveryFace) {
    Play(1);
    clock.AdvanceMs(100);
    QMenu menu;
    for (const char* item : {"01: Artist: Title", "02: Artist: Title"})
        menu.addAction(QString::fromLatin1(item));
    menu.popup(rack->Content().mapToGlobal(ButtonArea(1, DeckButtons::kRows[2]).bottomLeft()));
    QApplication::processEvents();
    ASSERT_TRUE(menu.isVisible());
    menu.close();
    // The focus comes back to the deck the menu was opened from: both decks choose their
    // backdrops again and repaint.
    rack->SetCurrentTabbableControl(2);
    rack->SetCurrentTabbableControl(1);
    QApplication::processEvents();
    ExpectAllFaces(Grab(QStringLiteral("faces-after-menu")), 2);
}

TEST_F(RackDeckFaces, WithFourDecksEveryButtonShowsItsFaceAndTheStackScrollsToTheCrossfader) {
    Play(1);
    clock.AdvanceMs(100);
    Device(3).Maximise();
    ExpectAllFaces(Grab(QStringLiteral("faces-four-decks")), 4);

    // The library keeps the height the user gave it: the stack outgrows the window and the
    // scroll bar reaches the mixer and the crossfader below it.
    EXPECT_EQ(Device(2).height(), kLibraryHeight);
    const int stack = 209 + kLibraryHeight + 209 + 209 + 88;
    EXPECT_EQ(ScrollBar().maximum(), stack - kHeight);
    ScrollBar().setValue(ScrollBar().maximum());
    QApplication::processEvents();
    EXPECT_EQ(WindowRect(QStringLiteral("RackDeviceCrossfaders"), 1).bottom(), kHeight - 1);
    const QImage scrolled = Grab(QStringLiteral("faces-four-decks-scrolled"));

    // The scroll bar is how the DJ gets there: its thumb stands out from its track and from
    // the black rack beside it by 3:1 or more, as painted.
    const QRect bar = WindowRect(QStringLiteral("RackScrollBar"));
    std::map<QRgb, int> column;
    for (int y = bar.top(); y <= bar.bottom(); ++y)
        ++column[scrolled.pixel(bar.center().x(), y)];
    const QColor thumb = RackScrollBar::kThumb;
    const QColor track = RackScrollBar::kTrack;
    // The thumb is a page of the window's height in the whole stack's, at the end of the
    // track scrolled to the end.
    EXPECT_GT(column[thumb.rgb()], bar.height() * kHeight / stack / 2);
    EXPECT_GT(column[track.rgb()], 10);
    EXPECT_GE(testsupport::ContrastRatio(thumb, track), 3.0);
    EXPECT_GE(testsupport::ContrastRatio(thumb, QColor(Qt::black)), 3.0);
}

} // namespace
