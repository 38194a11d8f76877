// Prints the cost of opening the rack window against a baseline measured in this run: the
// rack layout's 108 rectangles built as plain widgets in one loop, each lying in the same
// parent and painting the same backdrop picture (where the rack itself uses a stock Qt
// widget, the scroll bar, the search field's edit box and the library's two views, the
// same stock widget), shown offscreen and painted once.
//   rack ratio = (creating the rack, Initialise, showing it and its first complete paint)
//                / baseline (target <= 2.5).
// Processor time, the two sides in turns round after round; the figure is the median of the
// rounds' ratios with its noise margin: the machine is shared. Exits with 1 when the figure
// misses its target by more than the margin. Build it without sanitizers.
#include "RackPrefs.h"
#include "controls/SkinPictures.h"
#include "core/Menu.h"
#include "prefs/ModPrefs.h"
#include "rack/RackLayout.h"
#include "rack/RackMainWindow.h"
#include "subsystems/Subsystems.h"
#include "support/Medians.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <QTreeView>
#include <QWidget>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kRounds = 11;
constexpr int kWindowsPerRun = 5;
constexpr double kTarget = 2.5;

// A plain widget that paints its picture at its top left, as the rack's canvases do.
class PictureWidget : public QWidget {
public:
    PictureWidget(QWidget* parent, QImage picture) : QWidget(parent), picture_(std::move(picture)) {}

protected:
    void paintEvent(QPaintEvent*) override {
        if (picture_.isNull())
            return;
        QPainter painter(this);
        painter.drawImage(0, 0, picture_);
    }

private:
    QImage picture_;
};

// The picture an entry shows: the layout's, or the meters' own.
QImage Picture(const RackLayout::Entry& entry) {
    if (entry.kind == RackLayout::Kind::VU)
        return SkinPictures::Named(QStringLiteral("VUCanvasRC_Backdrop"));
    return *entry.picture ? SkinPictures::Named(QString::fromLatin1(entry.picture)) : QImage();
}

// The stock Qt widget the rack itself uses for that rectangle, else a plain widget that
// paints the rectangle's picture.
QWidget* PlainWidget(const RackLayout::Entry& entry, QWidget* parent) {
    switch (entry.kind) {
    case RackLayout::Kind::ScrollBar: {
        // As the rack shows it at this size: nothing to scroll.
        auto* bar = new QScrollBar(Qt::Vertical, parent);
        bar->setRange(0, 0);
        return bar;
    }
    case RackLayout::Kind::SearchEdit:
        return new QLineEdit(parent);
    case RackLayout::Kind::Grid:
        return new QTableView(parent);
    case RackLayout::Kind::Tree:
        return new QTreeView(parent);
    default:
        return new PictureWidget(parent, Picture(entry));
    }
}

// The baseline: every rectangle of the rack's layout as a plain widget in its parent's
// rectangle, on a black window of the rack's content size.
void OpenPlainRectangles() {
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette black = window.palette();
    black.setColor(QPalette::Window, Qt::black);
    window.setPalette(black);
    window.resize(1024, 1125);
    std::map<std::pair<std::string, int>, QWidget*> made;
    for (const RackLayout::Entry& entry : RackLayout::Entries()) {
        QWidget* parent = &window;
        QPoint origin;
        if (*entry.parent) {
            QWidget* owner = made.at({entry.parent, entry.parentIndex});
            parent = owner;
            origin = owner->property("windowPos").toPoint();
        }
        QWidget* widget = PlainWidget(entry, parent);
        widget->setProperty("windowPos", QPoint(entry.left, entry.top));
        widget->setGeometry(entry.left - origin.x(), entry.top - origin.y(), entry.width, entry.height);
        made[{entry.name, entry.index}] = widget;
    }
    window.show();
    QApplication::processEvents(); // the first paint
}

void OpenRack() {
    RackMainWindow rack;
    rack.Initialise();
    rack.show();
    QApplication::processEvents(); // the first paint
    rack.Event_Close();
    // The program's menu bar outlives the rack; here it goes on to the next one.
    Menu::Instance()->setParent(nullptr);
}

void Repeat(void (*open)()) {
    for (int i = 0; i < kWindowsPerRun; ++i)
        open();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The program's own subsystems, as its main() installs them.
    Subsystems::Install(Subsystems::Standard());
    // As at start-up: the menu bar exists before the rack, which takes it on.
    Menu::Instance();
    rackbench::SetRackPrefs();
    // One of each first, so that neither side pays for loading fonts, styles and pictures.
    OpenPlainRectangles();
    OpenRack();
    const std::vector<std::vector<double>> seconds = testsupport::ProcessorSecondsInTurns(
        kRounds, {[] { Repeat(&OpenPlainRectangles); }, [] { Repeat(&OpenRack); }});
    const testsupport::Figure ratio = testsupport::RatioFigure(seconds[1], seconds[0]);
    std::printf("rack window  plain rectangles %.2f ms, rack %.2f ms (medians), %s\n",
                1000 * testsupport::Median(seconds[0]) / kWindowsPerRun,
                1000 * testsupport::Median(seconds[1]) / kWindowsPerRun,
                testsupport::RatioText(ratio, seconds[0].size(), kTarget).c_str());
    return ratio.met(kTarget) ? 0 : 1;
}
