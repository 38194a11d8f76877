// Popup menus through the modal host: the menus built, the IDs they take, the choice read
// back, the clean-up, and the menu resources' reader.
#include "audio/environment/ModAmbiro.h"
#include "controls/popup/BuiltMenu.h"
#include "controls/popup/HCMenu.h"
#include "controls/popup/MenuItemText.h"
#include "core/Exceptions.h"
#include "core/ModalRecorder.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QPainter>

#include <gtest/gtest.h>

#include <array>
#include <map>

namespace {

// Counts how often the menus let the decks play.
class TaskCountingEnvironment : public AMB_Base {
public:
    TaskCountingEnvironment() : AMB_Base(false) {}
    void TaskAllChannels() override { ++tasks; }
    int tasks = 0;
};

struct PopupMenus : ::testing::Test {
    // The global takes ownership, and env stays a plain pointer for reading the count. It is valid
    // only until the global is reset. The member initialisers have run by now, so the object
    // already exists.
    PopupMenus() { ModAmbiro::Ambiro = std::unique_ptr<AMB_Base>(env); }
    ~PopupMenus() override { ModAmbiro::Ambiro.reset(); }

    static std::shared_ptr<HCMenu> MenuOf(std::initializer_list<const char*> texts) {
        auto menu = std::make_shared<HCMenu>();
        for (const char* text : texts)
            menu->AddItem(QString::fromUtf8(text));
        return menu;
    }
    static void AddSubmenu(HCMenu& parent, std::shared_ptr<HCMenu> submenu, const char* text = "sub") {
        // Both Hierarchical and HierMenu are set because an item with only one of them is shown as
        // a plain item without a submenu.
        auto item = std::make_shared<ConItem>(QString::fromUtf8(text));
        item->Hierarchical = true;
        item->HierMenu = std::move(submenu);
        parent.AddItem(std::move(item));
    }
    // Answers each popup by choosing `pick` of the menu shown.
    void Choose(std::function<QAction*(QMenu&)> pick) {
        // The function is captured by value, since the answer is kept and called later, when Open
        // shows the menu, after this call has returned.
        modal.SetPopupMenuAnswer([pick](QMenu& menu, const QPoint&, QAction*) { return pick(menu); });
    }

    TaskCountingEnvironment* env = new TaskCountingEnvironment;
    ModalRecorder modal;
};

TEST_F(PopupMenus, SubmenusTakeTheirIDsInDepthFirstOrderAndAllAreCleanedUp) {
    // top: [a, first(sub: [x, nested(sub: [y])]), second(sub: [z])]
    auto top = MenuOf({"a"});
    auto first = MenuOf({"x"});
    auto nested = MenuOf({"y"});
    auto second = MenuOf({"z"});
    AddSubmenu(*first, nested);
    AddSubmenu(*top, first);
    AddSubmenu(*top, second);
    std::vector<int> ids;
    std::vector<int> builtIDs;
    // The IDs are collected while the popup is up, because Open cleans up before it returns:
    // LastMenu is back at 1000, MenuNum is null and HArray is empty by then.
    Choose([&](QMenu& menu) -> QAction* {
        for (const HCMenu* m : top->HArray) {
            ids.push_back(m->LastMenu);
            builtIDs.push_back(BuiltMenu::MenuID(*m->MenuNum));
        }
        EXPECT_EQ(BuiltMenu::MenuID(menu), 1000);
        // Action 1 is the item added after "a", and it must carry the very QMenu built for the
        // first submenu.
        EXPECT_EQ(menu.actions().value(1)->menu(), first->MenuNum);
        return nullptr;
    });
    EXPECT_EQ(top->Open(10, 10), nullptr);
    // The order is top, first, nested, second. The numbers are not consecutive, as 1003 is left
    // out, so an ID cannot be worked out from a menu's place in HArray.
    EXPECT_EQ(ids, (std::vector<int>{1000, 1001, 1002, 1004}));
    EXPECT_EQ(builtIDs, ids);
    for (const HCMenu* m : {top.get(), first.get(), nested.get(), second.get()}) {
        EXPECT_EQ(m->LastMenu, 1000);
        EXPECT_EQ(m->MenuNum, nullptr);
        EXPECT_TRUE(m->HArray.empty());
    }
    // Opened again, the IDs are given anew.
    ids.clear();
    // The answer set above serves this opening too and appends to the same vector, which is why
    // the vector was emptied first.
    top->Open(10, 10);
    EXPECT_EQ(ids, (std::vector<int>{1000, 1001, 1002, 1004}));
}

TEST_F(PopupMenus, TheChoiceIsReadBackAsTheIndexOfTheItemInItsMenu) {
    auto top = MenuOf({"zero", "one", "two", "three"});
    // A hidden item gets no action, so actions and items no longer line up: actions 0, 1, 2 and 3
    // stand for items 0, 2, 3 and 4. The index read back must be the item's.
    top->Items[1]->Visible = false;
    top->Items[3]->Enabled = false;
    auto sub = MenuOf({"s0", "s1"});
    AddSubmenu(*top, sub);
    top->SelectedItem = 0;

    struct Case {
        const char* what;
        std::function<QAction*(QMenu&)> pick;
        const HCMenu* menu; // the menu expected back, null for none
        int selected;       // its SelectedItem
        int topSelected;    // the top menu's SelectedItem afterwards
    };
    // The picks run while the menu is shown. The submenu case needs this, since its MenuNum is set
    // only between building and clean-up and would be null if read here. The last case returns the
    // menu's own action, which is not among the actions it lists.
    const Case cases[] = {
        {"the second shown item is item 2", [](QMenu& m) { return m.actions().value(1); }, top.get(), 2, 2},
        {"a submenu's item returns the submenu", [&](QMenu&) { return sub->MenuNum->actions().value(1); },
         sub.get(), 1, 0},
        {"dismissed", [](QMenu&) { return nullptr; }, nullptr, 0, 0},
        // The menu that held it keeps the index read back, but Open reports no choice.
        {"a disabled item is no choice", [](QMenu& m) { return m.actions().value(2); }, nullptr, 0, 3},
        {"an action that is not an item", [](QMenu& m) { return m.menuAction(); }, nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Open writes the index read back into the menu, so it is put back to 0; otherwise the 2
        // from the first case would still stand in the cases that expect 0.
        top->SelectedItem = 0;
        Choose(c.pick);
        const HCMenu* chosen = top->Open(0, 0);
        EXPECT_EQ(chosen, c.menu);
        if (chosen) {
            EXPECT_EQ(chosen->SelectedItem, c.selected);
        }
        EXPECT_EQ(top->SelectedItem, c.topSelected);
        EXPECT_TRUE(top->HArray.empty());
        EXPECT_EQ(sub->MenuNum, nullptr);
    }
}

TEST_F(PopupMenus, TheContextualFormEndsWithTheHelpItem) {
    auto top = MenuOf({"one"});
    top->UseHelp = true;
    top->HelpString = QStringLiteral("What is this?");
    // The text is copied out during the popup, because the menu and its actions are cleaned up
    // before Open returns.
    QString last;
    Choose([&](QMenu& menu) {
        last = menu.actions().constLast()->text();
        return menu.actions().constLast();
    });
    const HCMenu* chosen = top->Open(0, 0);
    EXPECT_EQ(last, QStringLiteral("What is this?"));
    ASSERT_EQ(chosen, top.get());
    // The help item is not one of Items, so it has no index there. It is still a choice: Open
    // returns the menu, with -1 telling help apart from the items.
    EXPECT_EQ(chosen->SelectedItem, -1);
}

TEST_F(PopupMenus, ThePointIsTheCornerMousePlacementNamesAndThePopupFormPlacesAnItemThere) {
    auto top = MenuOf({"0", "1", "2", "3", "4", "5"});
    QPoint shownAt;
    QSize size;
    QAction* placed = nullptr;
    int placedIndex = -1;
    modal.SetPopupMenuAnswer([&](QMenu& menu, const QPoint& at, QAction* item) -> QAction* {
        shownAt = at;
        size = menu.sizeHint();
        placed = item;
        placedIndex = int(menu.actions().indexOf(item));
        return nullptr;
    });
    // Each pair says how many widths and heights the corner lies left of and above the given
    // point. For a menu of 80 by 120, placement 3 shows it at (420, 280) and placement 1 at (420,
    // 400).
    const std::map<int, QPoint> corners{{0, {0, 0}}, {1, {1, 0}}, {2, {0, 1}}, {3, {1, 1}}};
    for (const auto& [placement, corner] : corners) {
        top->MousePlacement = placement;
        // SelectedItem is what picks the item placed at the point. Nothing is hidden here, so item
        // 4 is also action 4.
        top->SelectedItem = 4;
        top->Open(500, 400);
        EXPECT_EQ(shownAt, QPoint(500 - corner.x() * size.width(), 400 - corner.y() * size.height()))
            << "placement " << placement;
        EXPECT_EQ(placedIndex, 4) << "the fifth shown item at the point";
        EXPECT_EQ(top->SelectedItem, 4) << "kept when dismissed";
    }
    top->UseHelp = true;
    top->Open(0, 0);
    // The pointer still held the action from the last pass of the loop, so null can only come from
    // this opening.
    EXPECT_EQ(placed, nullptr) << "a contextual menu opens at its corner";
}

TEST_F(PopupMenus, ItemsTakeTheirTextsFontsAndStates) {
    auto top = MenuOf({"", "Bold ITALIC", "Tom & Jerry", "f", "g", "h"});
    // Style words are matched whatever their case, and several may stand in one string; bold and
    // italic together give the sum of 3 checked below.
    top->Items[1]->Style = QStringLiteral("Bold ITALIC");
    top->Items[2]->Style = QStringLiteral("outline shadow");
    top->Items[3]->Font = QStringLiteral("SyStEm");
    top->Items[4]->Checked = true;
    top->Items[5]->Hierarchical = true; // without a submenu: a plain item
    auto lone = std::make_shared<HCMenu>();
    auto item = std::make_shared<ConItem>(QStringLiteral("has a submenu it does not open"));
    item->HierMenu = lone;
    top->AddItem(item);
    top->FontSize = 13;
    Choose([&](QMenu& menu) -> QAction* {
        const QList<QAction*> a = menu.actions();
        // EXPECT is used although the lines below index the list, because ASSERT can only return
        // from a function without a result and this one returns an action.
        EXPECT_EQ(a.size(), 7);
        EXPECT_EQ(a[0]->text(), QStringLiteral(" "));
        EXPECT_TRUE(a[1]->font().bold());
        EXPECT_TRUE(a[1]->font().italic());
        // Qt takes a single ampersand in an action's text as the mark of a shortcut letter and
        // drops it from view; doubled, it shows as one.
        EXPECT_EQ(a[2]->text(), QStringLiteral("Tom && Jerry")) << "taken literally";
        EXPECT_FALSE(a[2]->font().bold());
        EXPECT_EQ(a[3]->font().resolveMask(), 0u) << "the menu's font";
        EXPECT_TRUE(a[4]->isChecked());
        EXPECT_EQ(a[5]->menu(), nullptr);
        EXPECT_EQ(a[6]->menu(), nullptr);
        EXPECT_EQ(menu.font().pixelSize(), 13);
        return nullptr;
    });
    top->Open(0, 0);
    // The checks on the actions sit inside the answer and would pass unnoticed if no popup were
    // shown, so the count proves that they ran.
    EXPECT_EQ(modal.PopupMenus(), 1);
    EXPECT_EQ(top->Items[1]->StyleSum(), 3);
    EXPECT_EQ(top->Items[2]->StyleSum(), ConItem::kOutline | ConItem::kShadow);
}

TEST_F(PopupMenus, InhibitNewItemRewritesTheItemAtItsPositionOnce) {
    auto top = MenuOf({"one", "two"});
    top->MakeMe();
    top->Items[1]->Text = QStringLiteral("second");
    // This second pass over the built menu must change its two actions in place. Appending would
    // leave four, with the new text at the end instead of at position 1.
    top->AssertMenuItemProperties(*top);
    const QList<QAction*> actions = top->MenuNum->actions();
    ASSERT_EQ(actions.size(), 2) << "rewritten, not appended";
    EXPECT_EQ(actions[1]->text(), QStringLiteral("second"));
    EXPECT_FALSE(top->Items[0]->InhibitNewItem);
    EXPECT_FALSE(top->Items[1]->InhibitNewItem);
    // MakeMe is called without Open here, so the clean-up falls to the caller. It takes the index
    // of the last menu in HArray, not the number of menus.
    top->Cleanup(top->HArray.size() - 1);
    EXPECT_EQ(top->MenuNum, nullptr);
}

TEST_F(PopupMenus, ATreeThatCannotBeBuiltIsRefused) {
    auto top = MenuOf({"a"});
    AddSubmenu(*top, top); // leads back to itself
    // A refusal returns null just as a dismissal does, so only the popup count shows that the menu
    // was never put up.
    EXPECT_EQ(top->Open(0, 0), nullptr);
    EXPECT_EQ(modal.PopupMenus(), 0);
    // Besides making the tree valid again, this breaks the ring of shared pointers from the menu
    // through its item back to itself, which would keep the menu alive for good.
    top->Items.pop_back();

    auto shared = MenuOf({"s"});
    AddSubmenu(*top, shared);
    AddSubmenu(*top, shared); // one menu under two items
    EXPECT_EQ(top->Open(0, 0), nullptr);
    EXPECT_EQ(modal.PopupMenus(), 0);

    // Submenu k takes LastMenu + 2k - 1: two submenus under 32764 need 32767.
    auto ids = MenuOf({"a"});
    AddSubmenu(*ids, MenuOf({"x"}));
    AddSubmenu(*ids, MenuOf({"y"}));
    // From 32764 the submenus take 32765 and 32767, which still fits in a signed 16-bit number.
    // From 32765 the second would need 32768, so the whole menu is refused.
    ids->LastMenu = 32764;
    ids->Open(0, 0);
    EXPECT_EQ(modal.PopupMenus(), 1);
    ids->LastMenu = 32765;
    EXPECT_EQ(ids->Open(0, 0), nullptr);
    EXPECT_EQ(modal.PopupMenus(), 1);
}

TEST_F(PopupMenus, EveryTenthItemLetsTheDecksPlay) {
    auto top = std::make_shared<HCMenu>();
    for (int i = 0; i < 25; ++i)
        top->AddItem(QString::number(i));
    // Only MakeMe is called, so the count covers a single build.
    top->MakeMe();
    EXPECT_EQ(env->tasks, 3) << "items 0, 10 and 20";
    top->Cleanup(top->HArray.size() - 1);
    // This destroys the counting environment, so env must not be read below.
    ModAmbiro::Ambiro.reset();
    EXPECT_THROW(top->Open(0, 0), NilObjectException) << "menus are used with an audio environment";
    // The failed opening must leave no half-built menu behind.
    EXPECT_EQ(top->MenuNum, nullptr);
}

TEST_F(PopupMenus, AnAllInvisibleMenuChoosesNothing) {
    auto top = MenuOf({"a", "b"});
    for (const auto& item : top->Items)
        item->Visible = false;
    Choose([](QMenu& menu) {
        EXPECT_TRUE(menu.actions().isEmpty());
        // QList::value gives null for an index past the end, so the empty menu is answered like a
        // dismissal.
        return menu.actions().value(0);
    });
    EXPECT_EQ(top->Open(0, 0), nullptr);
}

// A menu resource as the classic layout has it: 14 bytes of header, the title, the items
// (text, icon, key, mark, style) and a closing zero.
QByteArray MenuResource(const QByteArray& title, const std::vector<std::array<QByteArray, 2>>& items,
                        const std::vector<std::array<uint8_t, 4>>& bytes) {
    QByteArray resource(14, '\0');
    // Texts are stored behind a single length byte, so a title or item text may have at most 255
    // bytes.
    resource += char(title.size()) + title;
    for (size_t i = 0; i < items.size(); ++i) {
        resource += char(items[i][0].size()) + items[i][0];
        for (const uint8_t b : bytes[i])
            resource += char(b);
    }
    // Added as a char so that one zero byte is stored. The reader meets it where the next item's
    // length would stand.
    resource += '\0';
    return resource;
}

TEST_F(PopupMenus, MenuResourcesAreReadWithTheirSubmenus) {
    std::map<int, QByteArray> resources;
    // An icon byte of 2 is read as IconID 258, so 256 is added. In the second item the key 27
    // marks a submenu and the mark byte then holds its resource number, 130.
    resources[128] = MenuResource("Top", {{"First", ""}, {"More", ""}}, {{2, 0, 0, 0}, {0, 27, 130, 0}});
    resources[130] = MenuResource("Sub", {{"Inner", ""}, {"Loop", ""}}, {{0, 0, 0, 0}, {0, 27, 130, 0}});
    // The item claims 40 bytes of text, but only nine follow.
    resources[131] = QByteArray(14, '\0') + char(3) + "Abc" + char(40) + "cut short";
    const HCMenu::ResourceReader read = [&](int id) -> std::optional<QByteArray> {
        const auto found = resources.find(id);
        return found == resources.end() ? std::nullopt : std::optional(found->second);
    };

    HCMenu menu;
    menu.AddItem(QStringLiteral("kept"));
    menu.MakeMenuFromResource(128, read);
    EXPECT_EQ(menu.Title, QStringLiteral("Top"));
    ASSERT_EQ(menu.Items.size(), 3u) << "appended to the items there";
    EXPECT_EQ(menu.Items[1]->Text, QStringLiteral("First"));
    EXPECT_EQ(menu.Items[1]->IconID, 258);
    EXPECT_FALSE(menu.Items[1]->Hierarchical);
    const ConItem& more = *menu.Items[2];
    EXPECT_TRUE(more.Hierarchical);
    ASSERT_TRUE(more.HierMenu);
    EXPECT_EQ(more.HierMenu->Title, QStringLiteral("Sub"));
    ASSERT_EQ(more.HierMenu->Items.size(), 2u);
    EXPECT_EQ(more.HierMenu->Items[0]->Text, QStringLiteral("Inner"));
    EXPECT_TRUE(more.HierMenu->Items[1]->Hierarchical);
    EXPECT_FALSE(more.HierMenu->Items[1]->HierMenu) << "a resource opening itself is not read again";

    HCMenu truncated;
    truncated.MakeMenuFromResource(131, read);
    EXPECT_EQ(truncated.Title, QStringLiteral("Abc"));
    EXPECT_TRUE(truncated.Items.empty()) << "an item running past the end is left out";

    // A resource that is not found empties the menu, whereas one that is found adds to the items
    // already there.
    HCMenu missing;
    missing.AddItem(QStringLiteral("gone"));
    missing.MakeMenuFromResource(999, read);
    EXPECT_TRUE(missing.Items.empty());
}

TEST(ConItemDrawing, ADisabledItemIsLightenedBy120UpTo255) {
    struct Case {
        QColor colour;
        QColor drawn;
    };
    // Each channel is raised by itself: 10 becomes 130, while 200 would become 320 and stops at
    // 255.
    const Case cases[] = {{QColor(10, 20, 30), QColor(130, 140, 150)},
                          {QColor(200, 250, 90), QColor(255, 255, 210)}};
    for (const Case& c : cases) {
        ConItem item(QStringLiteral("MMMM"));
        item.FontColor = c.colour;
        item.Style = QStringLiteral("bold");
        QImage image(200, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        item.DrawInto(painter, 0, 0, 40, true, false);
        // Painting is ended before the image is read.
        painter.end();
        int exact = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                exact += QColor(image.pixel(x, y)) == c.drawn;
        // Smoothed glyph edges blend with the white ground, so only the inside of the strokes has
        // the exact colour. The check asks for some such pixels, not for a fixed picture.
        EXPECT_GT(exact, 20) << c.drawn.name().toStdString();
    }
}

TEST(MenuItemText, LongTextsAreCutAtACharacterBoundary) {
    struct Case {
        QString text;
        qsizetype keptCharacters; // UTF-16 units
    };
    const QString e = QStringLiteral("é");                // 2 bytes
    const QString clef = QString::fromUtf8("\U0001D11E"); // 4 bytes, two UTF-16 units
    const Case cases[] = {
        {QString(300, QLatin1Char('a')), 255},
        {e.repeated(200), 127},                       // 254 bytes; one more would be 256
        {QStringLiteral("a") + e.repeated(127), 128}, // exactly 255 bytes
        {clef.repeated(70), 63 * 2},                  // 252 bytes, never half a pair
        {QString(254, QLatin1Char('a')) + clef, 254}, // the 4 bytes would pass 255
        {QStringLiteral("short"), 5},
    };
    for (const Case& c : cases) {
        const QString shortened = MenuItemText::Shortened(c.text);
        EXPECT_EQ(shortened.size(), c.keptCharacters);
        // The limit counts UTF-8 bytes, while size() above counts UTF-16 units, so both are
        // checked.
        EXPECT_LE(shortened.toUtf8().size(), 255);
        EXPECT_TRUE(c.text.startsWith(shortened));
    }
}

} // namespace
