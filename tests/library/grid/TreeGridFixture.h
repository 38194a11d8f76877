#pragma once
// The library grid beside the real sources tree, both in one shown test window over the grid
// fixture's song database file: the tree's iTunes library is that file, so choosing a playlist
// node runs the grid's query as in the program, and the library browser's import lock goes
// to both. The tree holds "Library" (the master playlist) with "Blue" and "Folder" below it.
#include "GridFixture.h"
#include "library/RackLibraryBrowser.h"
#include "library/RackLibrarySplitter.h"
#include "library/tree/SourcesTreeView.h"
#include "library/tree/TreeFixture.h"

namespace gridtest {

class TreeGridRack : public Rack {
public:
    QWidget window;
    SourcesTreeView* tree = new SourcesTreeView(&window);
    RackLibrarySplitter* splitter = new RackLibrarySplitter(&window);
    LibraryDataGrid* grid = nullptr;

    TreeGridRack() {
        window.resize(1220, 320);
        tree->setObjectName(QStringLiteral("RackSourcesTreeView"));
        tree->setGeometry(0, 0, 186, 300);
        splitter->setGeometry(190, 0, 16, 16);
    }
    RackControl* Control(std::string_view name, int) const override {
        if (name == "RackSourcesTreeView")
            return tree;
        if (name == "RackLibraryDataGrid")
            return grid;
        if (name == "RackLibrarySplitter")
            return splitter;
        return nullptr;
    }
    int CurrentCDPlayer() const override { return 1; }
    void SetCurrentTabbableControl(int) override {}
};

class TreeGridTest : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        if (HasFatalFailure())
            return;
        Subsystems installed;
        auto hooked = std::make_unique<HookedEnvironment>();
        environment = hooked.get();
        installed.audioEnvironment = std::move(hooked);
        auto fakeiTunes = std::make_unique<treetest::FakeiTunes>();
        iTunes = fakeiTunes.get();
        iTunes->source = library;
        installed.iTunes = std::move(fakeiTunes);
        installed.deviceLibraries = std::make_unique<treetest::FakeDevices>();
        installed.libraryBrowser = std::make_unique<RackLibraryBrowser>();
        Subsystems::Install(std::move(installed));
        ModPrefs::PrefsSongLibraryiTunesUpdateChangedPrompt = false;

        views = std::make_unique<TreeGridRack>();
        grid->setParent(&views->window);
        grid->setGeometry(210, 0, 1000, 300);
        grid->show(); // a new parent hides it
        views->grid = grid.get();
        ModPrefs::SetMyRack(views.get());
        views->window.show();
        views->tree->Initialise();
    }
    void TearDown() override {
        if (views) {
            // The grid is the fixture's own: out of the window before the window goes.
            grid->setParent(nullptr);
            ModPrefs::SetMyRack(&rack);
            views.reset();
        }
        GridTest::TearDown();
    }

    SourcesTreeView& Tree() { return *views->tree; }

    // Selects the node shown with that text as a click on it does.
    void choose(const char* text) {
        TreeViewNode* node = treetest::Find(Tree(), QString::fromUtf8(text));
        ASSERT_NE(node, nullptr) << text;
        Tree().SetSelectedIndex(Tree().IndexFromNode(node));
    }
    QString chosen() const {
        const TreeViewNode* node = views->tree->SelectedNode();
        return node != nullptr ? node->Text() : QStringLiteral("(none)");
    }

    treetest::FakeiTunes* iTunes = nullptr;
    std::unique_ptr<TreeGridRack> views;
};

} // namespace gridtest
