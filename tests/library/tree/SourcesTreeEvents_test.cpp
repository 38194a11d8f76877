// The sources tree's events: selection, collapse, focus, and the contextual menu that checks
// or imports again the source of the node under the pointer.
#include "TreeFixture.h"

#include <QFocusEvent>

namespace {

using namespace treetest;

// The tests start from a shown window, filled databases and an initialised tree, and their lists
// of grid calls begin after the set-up.
class SourcesTreeEvents : public TreeTest {
protected:
    // The libraries have to be written before Initialise, because the tests look up nodes without
    // loading anything themselves. Clearing the calls last drops whatever initialising asked of
    // the grid.
    void SetUp() override {
        TreeTest::SetUp();
        WriteLibraries();
        rack->window.show();
        Tree().Initialise();
        rack->grid.calls.clear();
    }

    // The middle of the node's text.
    QPoint On(const QString& text) {
        // A row inside a collapsed folder has no valid rectangle, so a test must first open the
        // way down to the node it wants to point at. The point is in the viewport's coordinates.
        const QRect row = Tree().visualRect(Tree().ModelIndexOf(Find(Tree(), text)));
        EXPECT_TRUE(row.isValid()) << text.toStdString();
        return row.center();
    }
    std::vector<ContextualMenuItem> Menu(QPoint at) {
        std::vector<ContextualMenuItem> items;
        // The handler hands its items back through the vector; its result is expected to be false
        // whether or not it added items.
        EXPECT_FALSE(Tree().Event_ConstructContextualMenu(items, at.x(), at.y()));
        return items;
    }
    // Puts the index before the text, as in "0 Check for iTunes changes", so that one comparison
    // covers both and the order.
    static QStringList Texts(const std::vector<ContextualMenuItem>& items) {
        QStringList texts;
        for (const ContextualMenuItem& item : items)
            texts << QStringLiteral("%1 %2").arg(item.Index).arg(item.Text);
        return texts;
    }
};

TEST_F(SourcesTreeEvents, CollapsingAFolderSelectsItAndTheGridFollows) {
    // The selection starts outside Gigs, so that the collapse has to move it. The query this
    // selection causes is cleared away below, which leaves the collapse's own query alone in the
    // list.
    Tree().SetSelectedIndex(Tree().IndexFromNode(Find(Tree(), QStringLiteral("Music"))));
    Find(Tree(), QStringLiteral("Gigs"))->SetExpanded(true, false);
    rack->grid.calls.clear();
    Tree().collapse(Tree().ModelIndexOf(Find(Tree(), QStringLiteral("Gigs"))));
    EXPECT_EQ(Selected(), "Gigs");
    EXPECT_EQ(rack->grid.calls, QStringList{"RunQuery 0 0 1 -1 -1"});
    // With the collapse finished the record is back at -1, the value for no collapse under way.
    EXPECT_EQ(Tree().CurrentlyCollapsingNodeIndex, -1);
}

TEST_F(SourcesTreeEvents, ACollapseOfAnotherRowThanTheRecordedOneChangesNothing) {
    // Row 3 is recorded as collapsing while both events come for row 15. As the numbers differ,
    // neither handler may move the selection to Gigs or reset the record.
    Tree().CurrentlyCollapsingNodeIndex = 3;
    TreeViewNode& gigs = *Find(Tree(), QStringLiteral("Gigs"));
    Tree().Event_BeforeNodeCollapsing(gigs, 15);
    Tree().Event_NodeCollapsed(gigs, 15);
    EXPECT_EQ(Selected(), "Library");
    EXPECT_EQ(Tree().CurrentlyCollapsingNodeIndex, 3);
}

TEST_F(SourcesTreeEvents, NoQueryWithoutARootNodeOrASelection) {
    // The first call finds nodes but no selection, the second finds a tree emptied by the lock.
    // Only the tree is locked here, so the grid records no LockForImport either and its list must
    // stay empty.
    Tree().selectionModel()->clearSelection();
    Tree().Event_SelectionChanged();
    Tree().LockForImport();
    Tree().Event_SelectionChanged();
    EXPECT_TRUE(rack->grid.calls.isEmpty());
    // Even with no query to run, the decks got their turns; the count runs from SetUp.
    EXPECT_GT(environment->tasks, 0);
}

TEST_F(SourcesTreeEvents, FocusFlagAndTheSplitterRedrawn) {
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(&Tree(), &in);
    EXPECT_TRUE(Tree().HasFocus);
    // Taken after the focus came in, so that just the repaint caused by losing it is counted.
    const int paints = rack->splitterPaints;
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(&Tree(), &out);
    EXPECT_FALSE(Tree().HasFocus);
    EXPECT_EQ(rack->splitterPaints, paints + 1);

    Tree().Event_GotFocus();
    // Takes away the rack that the handler goes through; the TreeRack of the next test registers
    // itself again.
    ModPrefs::SetMyRack(nullptr);
    Tree().Event_LostFocus();
    EXPECT_TRUE(Tree().HasFocus) << "without the rack window the flag stays";
}

TEST_F(SourcesTreeEvents, TheMenuNamesTheSourceOfTheNodeUnderThePointer) {
    // Friday (19) lies in Warm-ups, in Sets, in Gigs, so loading it makes that whole branch
    // visible. The device nodes below are opened by hand for the same reason: a hidden row has no
    // place to point at.
    Tree().LoadAllPlaylists(iTunesSource->SongDatabase().get(), 19); // opens Gigs, Sets, Warm-ups
    Find(Tree(), QStringLiteral("DJ iPod"))->SetExpanded(true, false);
    Find(Tree(), QStringLiteral("Crates"))->SetExpanded(true, false);
    Find(Tree(), QStringLiteral("DJ Phone"))->SetExpanded(true, false);
    // Tall enough for the rows to fit without scrolling, so that the points taken from their
    // rectangles lie inside the viewport.
    Tree().setFixedHeight(2000);
    const QStringList iTunesItems{"0 Check for iTunes changes", "1 Re-import all from iTunes"};
    const QStringList iPodItems{"0 Check for iPod changes", "1 Re-import all from iPod"};
    // Covers a source's own node, a built-in playlist, a folder, a deeply nested playlist and one
    // whose parent folder is missing: each has to lead to the source it belongs to.
    const std::pair<const char*, QStringList> cases[] = {
        {"Library", iTunesItems}, {"Podcasts", iTunesItems}, {"Gigs", iTunesItems},
        {"Friday", iTunesItems},  {"Lost", iTunesItems},     {"DJ iPod", iPodItems},
        {"Club", iPodItems},      {"DJ Phone", iPodItems},   {"Chill", iPodItems},
    };
    for (const auto& [node, expected] : cases) {
        SCOPED_TRACE(node);
        const std::vector<ContextualMenuItem> items = Menu(On(QString::fromUtf8(node)));
        EXPECT_EQ(Texts(items), expected);
        for (const ContextualMenuItem& item : items)
            EXPECT_EQ(item.Tag, Find(Tree(), QString::fromUtf8(node))->ItemData());
    }
    // Keeps the row's height and changes just x to 2, left of the nested row's content.
    const QPoint friday = On(QStringLiteral("Friday"));
    EXPECT_TRUE(Menu({2, friday.y()}).empty()) << "the expander's area of a nested row";
    const QRect last = Tree().visualRect(Tree().ModelIndexOf(Find(Tree(), QStringLiteral("Lost"))));
    EXPECT_TRUE(Menu({last.center().x(), last.bottom() + 5}).empty()) << "below the last row";
}

TEST_F(SourcesTreeEvents, ChoosingAnItemImportsThatNodesSourceWhateverIsSelected) {
    Tree().LoadAllPlaylists(iTunesSource->SongDatabase().get(), 18);
    rack->grid.calls.clear();
    // Bangers of the iTunes library is selected while the menu is opened on the iPod, so a handler
    // going by the selection would show up in the iTunes source's calls.
    const std::vector<ContextualMenuItem> items = Menu(On(QStringLiteral("DJ iPod")));
    ASSERT_EQ(items.size(), 2U);
    EXPECT_FALSE(Tree().Event_ContextualMenuAction(items[0]));
    EXPECT_EQ(iPod->calls, QStringList{"check"}) << "code 3: only the change test, nothing changed";
    EXPECT_FALSE(Tree().Event_ContextualMenuAction(items[1]));
    EXPECT_EQ(iPod->calls, (QStringList{"check", "check", "parse"})) << "code 4 imports all the same";
    EXPECT_TRUE(iTunesSource->calls.isEmpty());
    EXPECT_EQ(rack->grid.calls, (QStringList{"LockForImport", "UnlockAfterImport", "RunQuery 0 0 1 -1 -1"}))
        << "the re-import locks and rebuilds grid and tree";
    EXPECT_EQ(Selected(), "Bangers") << "the playlist selected before the import";

    // An index beyond the two items on offer must do nothing: the iPod's list stays at the three
    // calls above.
    ContextualMenuItem other = items[0];
    other.Index = 2;
    EXPECT_FALSE(Tree().Event_ContextualMenuAction(other));
    EXPECT_EQ(iPod->calls.size(), 3);

    // A phone first fetches its music database, with the code the import then runs with.
    for (const ContextualMenuItem& item : Menu(On(QStringLiteral("DJ Phone"))))
        Tree().Event_ContextualMenuAction(item);
    // The recording source starts no real fetch, so nothing carries on from it and neither "check"
    // nor "parse" follows.
    EXPECT_EQ(iPhone->calls, (QStringList{"fetch 3", "fetch 4"}));
}

TEST_F(SourcesTreeEvents, TheBrowserForwardsTheSelectionAndTheLock) {
    // Playlist 6 of the iPod is Club; the same number in the iTunes library is another playlist,
    // hence the database in the selection.
    Tree().LoadAllPlaylists(iPod->SongDatabase().get(), 6);
    LibraryBrowser& browser = *Subsystems::Current().libraryBrowser;
    EXPECT_EQ(browser.SelectedPlaylist(), (PlaylistSelection{iPod->SongDatabase(), 6}));
    browser.LockForImport();
    EXPECT_EQ(Tree().RootNodeCount(), 0);
    EXPECT_EQ(browser.SelectedPlaylist(), PlaylistSelection{});
    browser.UnlockAfterImport({iTunesSource->SongDatabase(), 19});
    EXPECT_EQ(Selected(), "Friday");
    // The first query comes from loading Club, the last from selecting Friday after the unlock.
    EXPECT_EQ(rack->grid.calls, (QStringList{"RunQuery 0 0 1 -1 -1", "LockForImport", "UnlockAfterImport",
                                             "RunQuery 0 0 1 -1 -1"}));
    // Friday is still selected in the tree, but the browser reaches the tree through the rack and
    // so reports an empty selection.
    ModPrefs::SetMyRack(nullptr);
    EXPECT_EQ(browser.SelectedPlaylist(), PlaylistSelection{});
    browser.LockForImport();
    EXPECT_GT(Tree().RootNodeCount(), 0) << "without a rack window nothing is locked";
}

} // namespace
