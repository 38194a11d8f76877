// The rack window's title lines open their deck's track menu.
#include "RackFixture.h"

#include "audio/environment/ModAmbiro.h"
#include "core/ModalRecorder.h"
#include "deck/DeckTrackFixtures.h"
#include "support/qt/MouseEvents.h"

#include <QAction>

TEST_F(RackFixture, ATitleLineOpensItsDecksTrackMenu) {
    Open();
    // Ambiro is global and is set only for this test; the reset on the last line keeps it from
    // reaching the next one.
    ModAmbiro::Ambiro = std::make_unique<AMB_Base>(false);
    decktracks::LibraryWithOneRow library;
    auto list = std::make_shared<CDPlayerPlaylist>();
    // Both entries use the same unique ID, so the two menu lines differ only in their position
    // number.
    for (int i = 0; i < 2; ++i)
        list->Tracks.push_back(CDPlayerTrack::Create(decktracks::kUniqueID, library.library));
    rack->Deck(2).props.myPlaylist = list;
    ModalRecorder modal;
    QStringList shown;
    // This answer stands in for the user: it notes the item texts and returns nullptr, which
    // chooses nothing.
    modal.SetPopupMenuAnswer([&](QMenu& menu, const QPoint&, QAction*) -> QAction* {
        for (const QAction* action : menu.actions())
            shown << action->text();
        return nullptr;
    });
    SendMouse(Control(QStringLiteral("CDCurrentTrackText"), 2), QEvent::MouseButtonPress, QPoint(5, 5));
    EXPECT_EQ(shown, (QStringList{QStringLiteral("01: Sigur Rós: Untitled #1 (129 bpm)"),
                                  QStringLiteral("02: Sigur Rós: Untitled #1 (129 bpm)")}));
    EXPECT_EQ(rack->lastContextualMenuIndex, 2);
    SendMouse(Control(QStringLiteral("CDCurrentTrackText"), 1), QEvent::MouseButtonPress, QPoint(5, 5));
    // Still 1, the count from deck 2's menu, so the second click opened none.
    EXPECT_EQ(modal.PopupMenus(), 1) << "deck 1 has no track";
    ModAmbiro::Ambiro.reset();
}
