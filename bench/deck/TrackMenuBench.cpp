/*
 * Times one deck's track menu against a bare QMenu holding equal texts. The setup fills a library
 * and a playlist with generated rows, then both menus go through one popup responder, which
 * measures them and picks nothing, so neither waits for a user. The globals set at the start are
 * read while the menus are built, so they come before the rounds.
 */
#include "TrackMenuBench.h"

#include "audio/environment/ModAmbiro.h"
#include "core/ModalHost.h"
#include "deck/DeckTrackFixtures.h"
#include "deck/ModConMenus.h"
#include "prefs/ModPrefs.h"
#include "support/Medians.h"
#include "support/qt/TestRack.h"

#include <QAction>
#include <QMenu>

#include <cstdio>

namespace {

constexpr int kItems = ModConMenus::kMaxTrackMenuItems;
constexpr int kRounds = 15;
constexpr double kTarget = 1.25;

// Lays each popup out as showing it would, and dismisses it.
class LayingOut : public ModalHost::Responder {
public:
    MessageDialogButton AnswerMessageDialog(const MessageDialog&) override {
        return MessageDialogButton::Cancel;
    }
    int AnswerModalWindow(QDialog&) override { return 0; }
    // Asking for the size hint makes QMenu measure its actions without a window on screen; the
    // null answer means that no item was chosen.
    QAction* AnswerPopupMenu(QMenu& menu, const QPoint&, QAction*) override {
        width += menu.sizeHint().width();
        return nullptr;
    }
    int width = 0; // keeps the layout from being left out
};

} // namespace

bool TrackMenuAgainstPlainMenu() {
    ModAmbiro::Ambiro = std::make_unique<AMB_Base>(false);
    ModPrefs::PrefsDisplayFontSizeSongLoadMenus = 11;
    decktracks::LibraryWithOneRow library;
    TestRack rack;
    auto list = std::make_shared<CDPlayerPlaylist>();
    for (int i = 1; i <= kItems; ++i) {
        TrackRow row = decktracks::FullRow();
        row.artist = QStringLiteral("Artist %1").arg(i % 97);
        row.title = QStringLiteral("A title of some length, number %1").arg(i);
        // The values differ from row to row: item 1 gets 90031, item 1800 gets 145800.
        row.bpm = 90000 + i * 31;
        library.rows->Put(uint32_t(1000 + i), row);
        list->Tracks.push_back(CDPlayerTrack::Create(uint32_t(1000 + i), library.library));
    }
    list->CurrentTrackIndex = 1;
    rack.Deck(1).props.myPlaylist = list;
    QStringList texts;
    // Index 0 is skipped: reading up to kItems after kItems appends relies on an entry the new
    // list already holds. Formatting here keeps that cost out of the plain menu's time.
    for (int i = 1; i <= kItems; ++i)
        texts << ModConMenus::TrackMenuItemText(i, list->Tracks[size_t(i)]->Artist(),
                                                list->Tracks[size_t(i)]->Title(),
                                                list->Tracks[size_t(i)]->BPM());

    LayingOut answers;
    const ModalHost::ScopedResponder installed(answers);
    const auto trackMenu = [&] { rack.DisplaySelectTrackFromPlaylistContextualMenu(1); };
    const auto plainMenu = [&] {
        QMenu menu;
        QFont font = menu.font();
        // Text measuring depends on the font, so both sides need the same pixel size.
        font.setPixelSize(ModPrefs::PrefsDisplayFontSizeSongLoadMenus);
        menu.setFont(font);
        for (const QString& text : texts)
            menu.addAction(text);
        answers.AnswerPopupMenu(menu, QPoint(), nullptr);
    };
    const std::vector<std::vector<double>> seconds =
        testsupport::ProcessorSecondsInTurns(kRounds, {trackMenu, plainMenu});
    ModConMenus::TrackConMenu.reset();
    ModAmbiro::Ambiro.reset();
    // Index 0 is the track menu, following the order of the callables above.
    const testsupport::Figure ratio = testsupport::RatioFigure(seconds[0], seconds[1]);
    std::printf(
        "track menu: %d items built, laid out and torn down in %.2f ms, a plain QMenu of the same texts "
        "%.2f ms (medians): %s\n",
        kItems, testsupport::Median(seconds[0]) * 1000, testsupport::Median(seconds[1]) * 1000,
        testsupport::RatioText(ratio, seconds[0].size(), kTarget).c_str());
    return ratio.met(kTarget);
}
