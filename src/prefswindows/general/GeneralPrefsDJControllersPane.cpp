/*
 * Fills a grid from the controllers subsystem, paints two of its four columns itself and turns
 * clicks on painted buttons into actions. The constructor hooks the grid's paint and click
 * callbacks to the pane, and LoadPreferencesIntoPane adds the rows through AddRow, which keeps
 * listControllers_ in step with the grid so that a row number finds its controller when painting
 * and clicking. The buttons in a row are only pictures: DrawButtonInto places them and
 * ControllersGrid_CellClick tests fixed areas, so positions and areas must change together. A
 * click ends in ShowURL or in ShowDJControllerPreferencesWindow, which compares option values from
 * before and after its window.
 */
#include "prefswindows/general/GeneralPrefsDJControllersPane.h"

#include "controllerprefs/DJControllerPreferenceCheckbox.h"
#include "controllerprefs/DJControllerPreferencePopupMenu.h"
#include "controllerprefs/DJControllerPreferencesWindow.h"
#include "core/Browser.h"
#include "core/BuildInfo.h"
#include "core/ModLogging.h"
#include "core/ModalHost.h"
#include "core/SystemConsole.h"
#include "texts/ModLocalisation.h"

#include <QGroupBox>
#include <QPainter>
#include <QPushButton>
#include <QUrl>

#include <algorithm>

namespace {

using namespace ModLocalisation;

constexpr QRect kGridBounds(20, 52, 580, 378);
// One width for each column, in the order of the column numbers below: 80 + 352 + 66 + 66 = 564,
// which leaves 16 of the grid's 580 pixels free.
const QList<int> kColumnWidths{80, 352, 66, 66}; // pixels
constexpr int kGridTextSize = 11;                // pixels

constexpr int kThumbnailColumn = 0;
constexpr int kDescriptionColumn = 1;
constexpr int kVersionColumn = 2;
constexpr int kInUseColumn = 3;

// A 64 x 64 picture placed here has 4 pixels free above and below it in a 72 pixel row (4 + 64 +
// 4).
constexpr QPoint kThumbnailAt(4, 4);
constexpr int kNameBaseline = 20;
constexpr int kNameTextSize = 12; // pixels, bold
constexpr int kDescriptionBaseline = 34;
constexpr int kDescriptionTextSize = 11; // pixels
constexpr int kWebSiteButtonLeft = 72;
constexpr int kOptionsButtonLeft = 180;
constexpr int kButtonImageBottomMargin = 8; // pixels between a button's image and the row's bottom

// Where a click on a row's button acts: inside the bounds, exclusive, a few pixels off the
// drawn images.
struct ClickArea {
    int left, right, top, bottom;
    bool Contains(int x, int y) const { return x > left && x < right && y > top && y < bottom; }
};
// Measured from the description cell's corner, for rows of 72 pixels. The Web Site button is drawn
// from x = 72 and its image ends at 72 - 8 = 64, so x from 76 to 174 and y from 47 to 63 count as
// a hit. A new row height or button position needs new numbers here.
constexpr ClickArea kWebSiteClickArea{75, 175, 46, 64};
constexpr ClickArea kOptionsClickArea{183, 282, 46, 64};

const QColor kSeparator(204, 204, 204);
const QColor kHighlightedName(255, 255, 255);
const QColor kName(0, 0, 0);
const QColor kHighlightedDescription(204, 204, 204);
const QColor kDescription(51, 51, 51);

const QString kPreferenceValueHasChanged = QStringLiteral("PreferenceValueHasChanged");

// Works on its own copy of the font, so the grid's font, which the painting methods pass in, keeps
// its size and weight.
QFont Sized(QFont font, int pixels, bool bold) {
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Asked both when a row is painted and when it is clicked, so the Options area reacts only in rows
// that show the button.
bool HasOptions(const ListedDJController& controller) {
    return controller.ControllerPreferenceValues().has_value();
}

} // namespace

GeneralPrefsDJControllersPane::GeneralPrefsDJControllersPane(GeneralPrefsNeighbours& neighbours,
                                                             QWidget* parent)
    : GeneralPrefsPane(neighbours, GeneralPrefsPaneLayout::ControllersPane(), parent) {
    // The buttons only lend their images to the rows: never seen by themselves, never focused.
    for (const char* name : {"OptionsBevelButton", "WebSiteBevelButton"}) {
        auto& button = Controls().Get<QPushButton>(QString::fromLatin1(name));
        button.setFocusPolicy(Qt::NoFocus);
        button.hide();
    }

    // The pane is handed over as the grid's parent and Qt deletes it with the pane, which is why a
    // plain pointer is enough and the callbacks below may capture this.
    grid_ = new ControllersGrid(kColumnWidths, kRowHeight, this);
    grid_->setGeometry(kGridBounds);
    grid_->setFont(Sized(grid_->font(), kGridTextSize, false));
    AddControl(*grid_, "ControllersGrid");
    grid_->CellBackgroundPaint = [this](QPainter& g, const ControllersGrid::Cell& cell) {
        ControllersGrid_CellBackgroundPaint(g, cell);
    };
    // Unlike the other two callbacks this one answers the grid: true says that the pane has dealt
    // with the cell's content.
    grid_->CellTextPaint = [this](QPainter& g, const ControllersGrid::Cell& cell) {
        return ControllersGrid_CellTextPaint(g, cell);
    };
    grid_->CellClick = [this](int row, int column, int x, int y) {
        ControllersGrid_CellClick(row, column, x, y);
    };
}

void GeneralPrefsDJControllersPane::LoadPreferencesIntoPane() {
    // Rows are the sign that the grid was filled before. When a return below leaves it without
    // rows, the next load tries again from the headings on.
    if (grid_->RowCount() > 0)
        return;
    SetHeadings();
    ModLogging::LogInfoEvent(QStringLiteral("--cccc-- Set up the ControllersGrid"));
    const DJControllers* controllers = neighbours_.Controllers();
    if (controllers == nullptr)
        return;
    const std::optional<ListedDJControllers> inUse = controllers->ControllersInUse();
    const std::optional<ListedDJControllers> loaded = controllers->AllLoadedControllers();
    // Both lists are needed: without the one in use, a row could not tell Yes from No.
    if (!inUse || !loaded)
        return;
    for (const auto& controller : *inUse)
        AddRow(controller, Text_Yes());
    for (const auto& controller : *loaded) {
        // Matched by unique ID, not by pointer. With A in use and A and B loaded, the loop above
        // adds A with Yes and this one adds only B with No, so A is not listed twice and the
        // controllers in use come first.
        const bool used = std::any_of(inUse->begin(), inUse->end(), [&controller](const auto& active) {
            return active->GetUniqueID() == controller->GetUniqueID();
        });
        if (!used)
            AddRow(controller, Text_No());
    }
}

void GeneralPrefsDJControllersPane::SetHeadings() {
    grid_->SetHeading(kThumbnailColumn, QStringLiteral(" "));
    grid_->SetHeading(kDescriptionColumn, Text_Prefs_ControllersPluginDescription());
    grid_->SetHeading(kVersionColumn, Text_Prefs_ControllersVersion());
    grid_->SetHeading(kInUseColumn, Text_Prefs_ControllersInUse());
    for (int column : {kVersionColumn, kInUseColumn})
        grid_->SetColumnAlignment(column, Qt::AlignHCenter | Qt::AlignVCenter);
}

void GeneralPrefsDJControllersPane::AddRow(const std::shared_ptr<ListedDJController>& controller,
                                           const QString& inUse) {
    // Stored before the grid gets its row, so there is no moment at which a grid row lacks its
    // controller. Nothing else may add, remove or sort rows on one side alone, because the row
    // number is the index into this list.
    listControllers_.push_back(controller);
    grid_->AddRow();
    const int row = grid_->RowCount() - 1;
    grid_->SetCellText(row, kVersionColumn, controller->ControllerVersionString());
    grid_->SetCellText(row, kInUseColumn, inUse);
}

bool GeneralPrefsDJControllersPane::ControllersGrid_CellTextPaint(QPainter& g,
                                                                  const ControllersGrid::Cell& cell) {
    // The version and in-use columns hold text that AddRow stored in the grid, so they are left to
    // it.
    if (cell.column != kThumbnailColumn && cell.column != kDescriptionColumn)
        return false;
    // The sign is tested before the cast, since a negative row turned into size_t would become a
    // huge index. A row without a controller stays blank but still counts as painted.
    if (cell.row >= 0 && size_t(cell.row) < listControllers_.size()) {
        const ListedDJController& controller = *listControllers_[size_t(cell.row)];
        if (cell.column == kThumbnailColumn)
            PaintThumbnail(g, controller);
        else
            PaintDescription(g, controller, cell.size, cell.selected && grid_->hasFocus());
    }
    // Painting many rows must not starve the decks that play.
    neighbours_.TaskAllChannels();
    return true;
}

void GeneralPrefsDJControllersPane::PaintThumbnail(QPainter& g, const ListedDJController& controller) {
    // At its own size: the grid clips a picture larger than 64 x 64 to its cell.
    const QImage thumbnail = controller.ThumbnailPic();
    if (!thumbnail.isNull())
        g.drawImage(kThumbnailAt, thumbnail);
}

void GeneralPrefsDJControllersPane::PaintDescription(QPainter& g, const ListedDJController& controller,
                                                     QSize cell, bool highlighted) {
    // Each text on one line, shortened to the column's width.
    const int width = cell.width();
    // The same font is used for drawing and for measuring; elidedText would otherwise cut the name
    // at the wrong place.
    const QFont nameFont = Sized(grid_->font(), kNameTextSize, true);
    g.setFont(nameFont);
    g.setPen(highlighted ? kHighlightedName : kName);
    g.drawText(QPoint(0, kNameBaseline),
               QFontMetrics(nameFont).elidedText(controller.ControllerName(), Qt::ElideRight, width));

    const QFont descriptionFont = Sized(grid_->font(), kDescriptionTextSize, false);
    g.setFont(descriptionFont);
    g.setPen(highlighted ? kHighlightedDescription : kDescription);
    g.drawText(QPoint(0, kDescriptionBaseline),
               QFontMetrics(descriptionFont)
                   .elidedText(controller.ControllerGetInfoString(), Qt::ElideRight, width));

    // The same condition guards the click in ControllersGrid_CellClick; change both together, or a
    // row would show a button that does nothing or react where none is drawn.
    if (!controller.ControllerMoreInfoURL().isEmpty())
        DrawButtonInto(g, "WebSiteBevelButton", kWebSiteButtonLeft, cell.height());
    if (HasOptions(controller))
        DrawButtonInto(g, "OptionsBevelButton", kOptionsButtonLeft, cell.height());
}

void GeneralPrefsDJControllersPane::DrawButtonInto(QPainter& g, const char* button, int left,
                                                   int rowHeight) const {
    auto& image = Controls().Get<QPushButton>(QString::fromLatin1(button));
    // Draws the hidden widget into the cell. A button 20 pixels high in a 72 pixel row would start
    // at y = 72 - (20 + 8) = 44, so taller buttons grow upwards and the bottom edge stays at 64.
    image.render(&g, QPoint(left, rowHeight - (image.height() + kButtonImageBottomMargin)));
}

void GeneralPrefsDJControllersPane::ControllersGrid_CellBackgroundPaint(QPainter& g,
                                                                        const ControllersGrid::Cell& cell) {
    // The bottom pixel row of each cell: the four cells' lines make one separator under the row.
    const int bottom = cell.size.height() - 1;
    g.setPen(kSeparator);
    g.drawLine(0, bottom, cell.size.width(), bottom);
}

void GeneralPrefsDJControllersPane::ControllersGrid_CellClick(int row, int column, int x, int y) {
    // Both buttons lie in the description column, and x and y count from that cell's corner, so
    // clicks in other columns are dropped first.
    if (column != kDescriptionColumn || row < 0 || size_t(row) >= listControllers_.size())
        return;
    // Held for the click: the options window runs modally inside it.
    const std::shared_ptr<ListedDJController> controller = listControllers_[size_t(row)];
    if (!controller->ControllerMoreInfoURL().isEmpty() && kWebSiteClickArea.Contains(x, y)) {
        ShowURL(*controller);
        return;
    }
    if (HasOptions(*controller) && kOptionsClickArea.Contains(x, y))
        ShowDJControllerPreferencesWindow(*controller);
}

void GeneralPrefsDJControllersPane::ShowURL(const ListedDJController& controller) {
    // The address comes from a bundle: handed to the system, a file, a desktop entry or another
    // scheme could start a program. Only web pages are opened, and Quendal's own README, which
    // the shipped bundles name.
    const QString address = controller.ControllerMoreInfoURL();
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // The host is required as well: "http:page" has the right scheme but names no server, and is
    // refused.
    const bool webPage = url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
    // The whole local path must equal the README's; any other local file is refused.
    const bool readMe = url.isValid() && url.isLocalFile() && url.toLocalFile() == BuildInfo::ReadMeFile();
    if (webPage || readMe) {
        Browser::Show(url);
        return;
    }
    // Always written: the refusal is what tells a bundle's author why the button does nothing.
    SystemConsole::WriteLine(QStringLiteral("--cccc-- Not opening the web address of controller ") +
                             controller.ControllerName() +
                             QStringLiteral(", which is not an http or https address: ") + address);
}

void GeneralPrefsDJControllersPane::ShowDJControllerPreferencesWindow(ListedDJController& controller) {
    const std::optional<std::vector<DJControllerPreference*>> options =
        controller.ControllerPreferenceValues();
    // No list and an empty list both end here, before a window without options could open.
    if (!options || options->empty())
        return;
    const QString name = controller.ControllerName();
    // Lives on the stack until the method ends, because its lists of options are read again after
    // it has closed.
    DJControllerPreferencesWindow window(this->window());
    window.setWindowTitle(name);
    window.Controls()
        .Get<QGroupBox>(QStringLiteral("DJPrefs_GroupBox"))
        .setTitle(Text_Prefs_ControllersOptionsFor() + name);
    // The values before the window, in the order the window lists the options.
    std::vector<bool> checkBoxValues;
    QStringList popupMenuValues;
    // Each kind has its own list of old values, as the window has its own list for each kind. For
    // check box A (off), menu B ("x") and check box C (on), checkBoxValues is {off, on} and
    // popupMenuValues is {"x"}. An option of neither kind is not shown, and no value is noted for
    // it.
    for (DJControllerPreference* option : *options) {
        if (auto* checkBox = dynamic_cast<DJControllerPreferenceCheckbox*>(option)) {
            window.AddPreferenceCheckBox(*checkBox);
            checkBoxValues.push_back(checkBox->CurrentValue);
        } else if (auto* popupMenu = dynamic_cast<DJControllerPreferencePopupMenu*>(option)) {
            window.AddPreferencePopupMenu(*popupMenu);
            popupMenuValues << popupMenu->CurrentValue;
        }
    }
    window.ResizeToControls();
    // OK has set the options' values; Cancel and the close box left them.
    ModalHost::ShowModalWindow(window);

    // Asked only now, after the window: a controller without this script still gets its new
    // values, it is just not told of them.
    if (!controller.HasInterfaceScript(kPreferenceValueHasChanged))
        return;
    // Each call runs whatever the one before it answered.
    const auto tell = [&controller](const QString& prefName) {
        // An argument's name followed by its value. The script learns which option changed, not
        // what it changed to.
        controller.CallInterfaceScript(kPreferenceValueHasChanged,
                                       {QStringLiteral("inPreferenceName"), prefName});
    };
    const auto& checkBoxes = window.DJControllerPreferenceCheckBoxes();
    // Index i means the same option in both lists only while the loop above notes a value for each
    // option it adds. In the example, turning C off makes index 1 differ, and the script runs
    // once, with C's PrefName.
    for (size_t i = 0; i < checkBoxes.size(); ++i) {
        if (checkBoxes[i]->CurrentValue != checkBoxValues[i])
            tell(checkBoxes[i]->PrefName);
    }
    const auto& popupMenus = window.DJControllerPreferencePopupMenus();
    for (size_t i = 0; i < popupMenus.size(); ++i) {
        if (popupMenus[i]->CurrentValue != popupMenuValues.at(qsizetype(i)))
            tell(popupMenus[i]->PrefName);
    }
}
