#pragma once
// One item of a popup or contextual menu (HCMenu): its text, mark, icon, font, style, state
// and an optional submenu. Plain data until its menu is opened; then Setup gives it its action
// in the menu being built. Main thread only.
#include <QColor>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

class HCMenu;
class QMenu;
class QPainter;

class ConItem {
public:
    // Style bits, as Style's words add them up.
    enum StyleBits { kBold = 1, kItalic = 2, kUnderline = 4, kOutline = 8, kShadow = 16 };

    // Enabled, visible, unchecked, no text; the mark is the check mark, the colour the
    // desktop's text colour.
    ConItem();
    explicit ConItem(const QString& text);

    QString Text; // an empty text shows as one space
    bool Checked = false;
    QString Mark; // drawn by DrawInto when Checked; menus show their own check
    bool Enabled = true;
    bool Hierarchical = false; // with HierMenu set, the item opens that submenu
    std::shared_ptr<HCMenu> HierMenu;
    int IconID = 0; // above 256: the embedded picture "cicn<IconID>" (with IconType 0)
    QString Font;   // a font family; empty or "system" (any case): the menu's font
    bool Visible = true;
    QString Style; // words "bold", "italic", "underline", "outline", "shadow", any case
    QColor FontColor;
    QVariant UserData; // the caller's; never read here
    bool IconEnabled = true;
    int IndentLevel = 0;
    int IconType = 0; // 0 a picture by IconID; other kinds have no meaning here
    bool HierSelectable = false;
    // Once: the next set-up rewrites the item already at its position instead of adding one.
    bool InhibitNewItem = false;

    // Adds the item to `menu` at 1-based `position` (or, with InhibitNewItem, rewrites the
    // item there) with all its properties, and builds its submenu: the submenu's menus are
    // appended to `menus` and take their IDs after `nextID`, which is advanced past them.
    void Setup(QMenu& menu, int position, int& nextID, std::vector<HCMenu*>& menus);

    // The sum of StyleBits that Style's words name.
    int StyleSum() const;

    // Draws the item into `g` at (x, y), the text `textSize` points high; with `markColumn` the
    // text starts after a column for the mark; a disabled item's colour is lightened by 120
    // (each component at most 255). An IconID above 256 whose picture the program does not
    // have raises the nil-object error.
    void DrawInto(QPainter& g, int x, int y, int textSize, bool markColumn, bool enabled) const;
};
