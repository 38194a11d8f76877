// How the sources tree and its header look: the title's place and its grey copy, and the
// tree over a fixture library as the rack shows it (saved as a PNG beside the test output).
#include "TreeFixture.h"
#include "support/BuildTree.h"

#include "controls/SkinPictures.h"
#include "library/tree/SourcesTreeViewHeader.h"

#include <QDir>

#include <cmath>

namespace {

using namespace treetest;

// The columns and rows of a picture's pixels that pass a test.
struct Ink {
    // The starting values lie outside any picture, so the first matching pixel sets all four
    // edges. When nothing matches, right stays -1, which the tests use to tell that no ink was
    // found.
    int left = INT_MAX, right = -1, top = INT_MAX, bottom = -1;
};
// The edges are inclusive: a single matching pixel at x = 5 gives left and right both 5.
template <class Test>
Ink InkOf(const QImage& image, Test test) {
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (test(QColor::fromRgba(image.pixel(x, y)))) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}
// The alpha limit leaves out the faint edge pixels of the smoothed letters. The value is the
// largest of the three colour channels, so below 60 all of them are dark.
bool Black(const QColor& c) {
    return c.alpha() > 160 && c.value() < 60;
}
bool Grey(const QColor& c) {
    return c.alpha() > 160 && c.value() > 150;
}

class SourcesTreeHeader : public testing::Test {
protected:
    SourcesTreeViewHeader header;
    // Refresh comes after the resize, so that the surface returned is drawn for the new width.
    QImage Painted(int width) {
        header.resize(width, 16);
        header.Refresh();
        return header.Surface();
    }
};

TEST_F(SourcesTreeHeader, TheTitleIsCentredOnTheTreeBelow) {
    // The results are those of centring over 16 pixels more than the header's width, as with a
    // header of 170 over a tree of 186: (186 - 40) / 2 = 73, and (186 - 41) / 2 = 72.5 is cut to
    // 72. A title too wide gives a negative left, (36 - 60) / 2 = -12.
    EXPECT_EQ(SourcesTreeViewHeader::TitleLeft(170, 40), 73);
    EXPECT_EQ(SourcesTreeViewHeader::TitleLeft(170, 41), 72);
    EXPECT_EQ(SourcesTreeViewHeader::TitleLeft(20, 60), -12);

    const QImage painted = Painted(170);
    // The one-pixel picture is there just to get a painter, whose default font then measures the
    // title.
    QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&probe);
    const int left = SourcesTreeViewHeader::TitleLeft(170, painter.fontMetrics().horizontalAdvance("Source"));
    const Ink black = InkOf(painted, Black);
    const Ink grey = InkOf(painted, Grey);
    // A letter's ink may begin a little to the right of the position it is drawn at, hence the two
    // pixels of play.
    EXPECT_GE(black.left, left);
    EXPECT_LE(black.left, left + 2);
    EXPECT_LE(black.bottom, 12) << "on its baseline";
    EXPECT_EQ(grey.bottom, black.bottom + 1) << "the grey copy one pixel lower";
    // The smoothed edges of the two colours may pass their limits one column apart.
    EXPECT_LE(std::abs(grey.left - black.left), 1);
    EXPECT_LE(std::abs(grey.right - black.right), 1);
}

TEST_F(SourcesTreeHeader, AWiderTitleIsCutAtBothEdges) {
    // In 12 pixels the title has no room: a width of 40 would start at (28 - 40) / 2 = -6. Ink
    // near both edges shows that the middle of the title stays in view.
    const Ink black = InkOf(Painted(12), Black);
    EXPECT_LE(black.left, 1);
    EXPECT_GE(black.right, 10);
}

class SourcesTreeLook : public TreeTest {};

TEST_F(SourcesTreeLook, ColoursIconsAndHeaderAsTheRackShowsThem) {
    WriteLibraries();
    // The tree is the header's parent and deletes it. The header exists before the window is
    // shown, so it appears together with its parent.
    auto* header = new SourcesTreeViewHeader(rack->tree);
    header->setGeometry(0, 0, 170, 16);
    header->SetBackdrop(SkinPictures::Named(QStringLiteral("itunessourcesheaderback")));
    rack->window.resize(186, 400);
    // The tree fills the window from its corner, so a point of the viewport is found in the grab
    // at the same x and 16 pixels further down.
    rack->tree->setGeometry(0, 0, 186, 400);
    rack->window.show();
    Tree().Initialise();
    Tree().LoadAllPlaylists(iTunesSource->SongDatabase().get(), 19);
    Tree().setFocus();
    // Lets the pending focus, layout and paint events run before the picture is taken.
    QApplication::processEvents();
    const QImage grab = rack->window.grab().toImage();
    const QString folder = QString::fromStdString(testsupport::BuildPath("test-output"));
    QDir().mkpath(folder);
    grab.save(folder + QStringLiteral("/sources-tree.png"));

    const int headerHeight = 16;
    EXPECT_EQ(Tree().viewport()->y(), headerHeight);
    // Music is not selected, so its row shows the plain background.
    const QRect library = Tree().visualRect(Tree().ModelIndexOf(Find(Tree(), QStringLiteral("Music"))));
    // The background beside a row's text, right of the text.
    EXPECT_EQ(grab.pixelColor(180, headerHeight + library.center().y()), QColor(34, 34, 34));
    const QRect friday = Tree().visualRect(Tree().currentIndex());
    // x = 2 lies far left of a row nested as deeply as Friday, so the highlight has to reach past
    // the row's own rectangle. Either of two highlight colours will do, as this test does not
    // check that the tree really got the focus.
    const QColor highlight = grab.pixelColor(2, headerHeight + friday.center().y());
    EXPECT_TRUE(highlight == QColor(37, 112, 219) || highlight == QColor(105, 116, 132))
        << "the selection across the whole row: " << highlight.name().toStdString();
    // The rectangle is moved down by the header's height, from the viewport's coordinates to those
    // of the window's picture.
    const Ink text = InkOf(grab.copy(friday.translated(0, headerHeight)), [](const QColor& c) {
        return c.red() > 230 && c.green() > 230 && c.blue() > 230;
    });
    EXPECT_GE(text.right, 0) << "white text on the selected row";
}

// The contrast of white text on `background` (WCAG's ratio of relative luminances).
double ContrastWithWhite(const QColor& background) {
    // Undoes the sRGB curve of a channel between 0 and 1. White on white gives 1.05 / 1.05 = 1 and
    // white on black 1.05 / 0.05 = 21. The highlight (37, 112, 219) comes to about 4.75 and (105,
    // 116, 132) to about 4.74, both close above the 4.5 asked for below.
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    const double luminance = 0.2126 * linear(background.redF()) + 0.7152 * linear(background.greenF()) +
                             0.0722 * linear(background.blueF());
    return 1.05 / (luminance + 0.05);
}

TEST_F(SourcesTreeLook, TheSelectedRowReadsAtFourAndAHalfToOneFocusedOrNot) {
    WriteLibraries();
    rack->window.resize(186, 400);
    rack->tree->setGeometry(0, 0, 186, 400);
    rack->window.show();
    Tree().Initialise();
    Tree().LoadAllPlaylists(iTunesSource->SongDatabase().get(), 19);
    // Something else in the same window to take the focus from the tree. It needs its own show,
    // because its parent is already visible.
    auto* elsewhere = new QWidget(&rack->window);
    elsewhere->setFocusPolicy(Qt::StrongFocus);
    elsewhere->show();
    for (const bool focused : {true, false}) {
        SCOPED_TRACE(focused ? "focused" : "not focused");
        (focused ? static_cast<QWidget*>(&Tree()) : elsewhere)->setFocus();
        QApplication::processEvents();
        // Stops here if the focus did not move, as the measurement would then be of the other
        // state.
        ASSERT_EQ(Tree().hasFocus(), focused);
        const QImage grab = Tree().viewport()->grab().toImage();
        grab.save(QString::fromStdString(testsupport::BuildPath("test-output")) +
                  (focused ? QStringLiteral("/sources-tree-focused.png")
                           : QStringLiteral("/sources-tree-unfocused.png")));
        const QRect row = Tree().visualRect(Tree().currentIndex());
        // The row's own rectangle begins after the indentation; this one begins at the left edge,
        // to take in the expanders' area.
        const QRect whole(0, row.top(), grab.width(), row.height());
        // The text is white and its edges blend into the row, and the icon has colours of its
        // own: the rest of the row, the expanders' area and right of the text, focus frame and
        // shading included, is the background the text is read on.
        const Ink text = InkOf(grab.copy(whole), [](const QColor& c) { return c.lightness() > 200; });
        // Without text, right would be -1 and the loop below would count the whole row, icon
        // included, as background.
        ASSERT_GE(text.right, 0) << "white text on the selected row";
        // Starts at the highest ratio there is, so that any pixel can just lower it. The loop
        // skips the columns from the row's left to one past the text, where the icon and the
        // blended letter edges lie.
        double lowest = 21;
        for (int y = whole.top(); y <= whole.bottom(); ++y)
            for (int x = 0; x < grab.width(); ++x)
                if (x < row.left() || x > text.right + 1)
                    lowest = std::min(lowest, ContrastWithWhite(grab.pixelColor(x, y)));
        EXPECT_GE(lowest, 4.5);
    }
}

} // namespace
