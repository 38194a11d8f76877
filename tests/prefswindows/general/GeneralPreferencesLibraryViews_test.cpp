// A change of the library's text size in the general preferences rebuilds the real sources
// tree and track grid of the rack at the new size, with the chosen playlist chosen again.
#include "library/grid/TreeGridFixture.h"
#include "prefswindows/general/AppGeneralPrefsNeighbours.h"
#include "prefswindows/general/GeneralPrefsPane.h"
#include "prefswindows/general/MacGeneralPreferencesWindow.h"
#include "prefswindows/general/PassingPane.h"

#include <QComboBox>

namespace {

class GeneralPreferencesLibraryViews : public gridtest::TreeGridTest {
protected:
    void SetUp() override {
        ModPrefs::LoadPrefsGeneral(); // a fresh file's display values
        TreeGridTest::SetUp();
        ModPrefs::PrefsLoaded = true;
    }
    void TearDown() override {
        window.reset();
        ModPrefs::PrefsLoaded = false;
        TreeGridTest::TearDown();
        ModPrefs::LoadPrefsGeneral();
    }

    // The real display pane; the others pass and save nothing.
    static GeneralPrefsPaneInterface* DisplayPaneOnly(int index, GeneralPrefsNeighbours& with,
                                                      QWidget* parent) {
        if (index == 0)
            return MacGeneralPreferencesWindow::StandardPane(index, with, parent);
        return new PassingPane(parent);
    }
    QComboBox& LibraryFontSizePopup() {
        auto& pane = dynamic_cast<GeneralPrefsPane&>(window->Pane(0));
        return pane.Controls().Get<QComboBox>(QStringLiteral("DisplayFontSizeSongLibraryPopupMenu"));
    }

    AppGeneralPrefsNeighbours neighbours;
    std::unique_ptr<MacGeneralPreferencesWindow> window;
};

TEST_F(GeneralPreferencesLibraryViews, TheLibraryTextSizeRebuildsTreeAndGridAndChoosesThePlaylistAgain) {
    choose("Blue");
    ASSERT_EQ(grid->Rows(), 3);
    ASSERT_EQ(Tree().TextSize(), 11);
    ASSERT_EQ(grid->DefaultRowHeight(), 17);
    const int queries = environment->tasks;

    window = std::make_unique<MacGeneralPreferencesWindow>(neighbours, DisplayPaneOnly);
    window->show();
    ASSERT_EQ(LibraryFontSizePopup().currentText(), QStringLiteral("11 px"));
    LibraryFontSizePopup().setCurrentIndex(4); // 13 px
    window->OKButton_Action();

    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(ModPrefs::PrefsDisplayFontSizeSongLibrary, 13);
    EXPECT_EQ(Tree().TextSize(), 13);
    EXPECT_EQ(Tree().NodeHeight(), 19);
    EXPECT_EQ(grid->DefaultRowHeight(), 19);
    EXPECT_EQ(grid->rowHeight(0), 19) << "the rows drawn";
    EXPECT_EQ(chosen(), QStringLiteral("Blue"));
    EXPECT_EQ(names(), QStringList({"Blue Moon", "Don't Stop", "Hyper-ballad"}));
    EXPECT_GT(environment->tasks, queries) << "the grid queried again";
    EXPECT_TRUE(boxes.Messages().isEmpty());
}

} // namespace
