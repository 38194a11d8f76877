/*
 * Turns one plain menu item into a live QAction, or paints it by hand. The build path is Setup: it
 * adds or rewrites the action in the given menu, applies the properties that are set, then has the
 * submenu build itself and passes that submenu's menus up to the caller's list. DrawInto is a
 * separate path that needs no built menu and works from the fields and a painter alone. Both take
 * the style from StyleSum and the picture's name from IconName.
 */
#include "controls/popup/ConItem.h"

#include "controls/SkinPictures.h"
#include "controls/popup/BuiltMenu.h"
#include "controls/popup/HCMenu.h"
#include "controls/popup/MenuItemText.h"

#include <QAction>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMenu>
#include <QPaintDevice>
#include <QPainter>
#include <QPalette>

#include <algorithm>

namespace {

// The check mark the menus of the original desktop drew for a checked item.
constexpr char16_t kCheckMark = u'\u2713';
// A disabled item's colour is its own lightened by this much in each component.
constexpr int kDimming = 120;

// Items can be constructed before the application object exists; black stands in for the palette
// then.
QColor DesktopTextColour() {
    return qGuiApp != nullptr ? QGuiApplication::palette().color(QPalette::Text) : QColor(Qt::black);
}

// An item font other than the menu's.
bool NamesAFont(const QString& font) {
    return !font.isEmpty() && font.compare(QLatin1String("system"), Qt::CaseInsensitive) != 0;
}

QString IconName(int iconID) {
    return QStringLiteral("cicn%1").arg(iconID);
}

} // namespace

ConItem::ConItem() : Mark(QChar(kCheckMark)), FontColor(DesktopTextColour()) {}

ConItem::ConItem(const QString& text) : ConItem() {
    Text = text;
}

// Words are found anywhere in Style, so separators do not matter: "Bold,underline" gives 1 + 4 =
// 5. A repeated word still counts once.
int ConItem::StyleSum() const {
    static const std::pair<const char*, int> kWords[] = {{"bold", kBold},
                                                         {"italic", kItalic},
                                                         {"underline", kUnderline},
                                                         {"outline", kOutline},
                                                         {"shadow", kShadow}};
    int sum = 0;
    for (const auto& [word, bit] : kWords)
        if (Style.contains(QLatin1String(word), Qt::CaseInsensitive))
            sum += bit;
    return sum;
}

void ConItem::Setup(QMenu& menu, int position, int& nextID, std::vector<HCMenu*>& menus) {
    const QString shown = MenuItemText::Shown(Text, IndentLevel);
    QAction* action = nullptr;
    if (InhibitNewItem) {
        // The flag is spent even when no item is found at the position, so a later set-up adds the
        // item again.
        InhibitNewItem = false;
        // Rewriting an item that is not there changes nothing, as the menu's own call would.
        action = BuiltMenu::ItemAt(menu, position);
        if (action != nullptr)
            action->setText(shown);
    } else {
        action = menu.addAction(shown);
        // HCMenu::ShowMenu finds the chosen item's menu and index from this stamp. A rewritten
        // item keeps the stamp it got when it was added.
        BuiltMenu::SetItemPlace(*action, {BuiltMenu::MenuID(menu), position});
    }
    if (action != nullptr) {
        if (Checked && !BuiltMenu::ExcludesMarkColumn(menu)) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        if (IconType == 0 && IconID != 0 && SkinPictures::Exists(IconName(IconID)))
            action->setIcon(QIcon(QPixmap::fromImage(SkinPictures::Named(IconName(IconID)))));
        // Outline and shadow have no form here; unset attributes come from the menu's font.
        const int style = StyleSum();
        QFont font = action->font();
        if (style & kBold)
            font.setBold(true);
        if (style & kItalic)
            font.setItalic(true);
        if (style & kUnderline)
            font.setUnderline(true);
        if (NamesAFont(Font))
            font.setFamilies({Font});
        if (style & (kBold | kItalic | kUnderline) || NamesAFont(Font))
            action->setFont(font);
        if (!Enabled)
            action->setEnabled(false);
    }
    // The submenu is built even when the rewrite found no action, so its menus still join the list
    // and use up IDs.
    if (Hierarchical && HierMenu) {
        int next = nextID;
        HierMenu->BuildHierOrder(next);
        for (size_t i = 0; i < HierMenu->HArray.size(); ++i) {
            if (i % 10 == 0)
                HCMenu::TaskAllChannels();
            menus.push_back(HierMenu->HArray[i]);
        }
        HierMenu->HArray.clear();
        // setMenu does not take ownership, so the QMenu remains HierMenu's to delete.
        if (action != nullptr)
            action->setMenu(HierMenu->MenuNum);
        nextID = next;
    }
}

void ConItem::DrawInto(QPainter& g, int x, int y, int textSize, bool markColumn, bool enabled) const {
    QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    if (textSize > 0)
        system.setPointSize(textSize);
    g.setFont(system);
    g.setPen(DesktopTextColour());
    const int markWidth = int(QFontMetricsF(system).horizontalAdvance(Mark) + 5);
    // Dimming turns a component of 100 into 220, and one of 200 into 255.
    const QColor colour = enabled ? FontColor
                                  : QColor(std::min(255, FontColor.red() + kDimming),
                                           std::min(255, FontColor.green() + kDimming),
                                           std::min(255, FontColor.blue() + kDimming));
    const int height = g.device() != nullptr ? g.device()->height() : 0;
    // The baseline depends on the height of the whole paint device: 30 pixels at y 0 give 21.
    const int baseline = int(y + height / 1.4);
    // The text's colour, font and style; outline and shadow are not drawn.
    const auto setTextLook = [&] {
        QFont font = system;
        if (NamesAFont(Font))
            font.setFamilies({Font});
        const int style = StyleSum();
        font.setBold(style & kBold);
        font.setItalic(style & kItalic);
        font.setUnderline(style & kUnderline);
        g.setFont(font);
        g.setPen(colour);
    };
    int textX = x;
    if (markColumn) {
        if (Checked)
            g.drawText(x, baseline, Mark);
        // An unchecked item leaves the column empty, so that the texts line up.
        textX += markWidth;
    }
    if (IconID > 256) {
        const QImage picture = SkinPictures::Named(IconName(IconID));
        g.drawImage(textX, y + height / 2 - picture.height() / 2, picture);
        textX += picture.width() + 5;
    }
    // Set only now, because the mark is drawn in the system font and the desktop's colour.
    setTextLook();
    // Text is drawn as it stands, without the indentation and shortening that Setup applies.
    g.drawText(textX, baseline, Text);
}
