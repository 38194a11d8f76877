#pragma once
// One item of the program's menu bar, found by its name and, for items that share a
// name, by its index. Its check mark is set by the command handlers alone: choosing a
// checkable item does not flip it.
#include <QAction>
#include <QString>

class MenuItem : public QAction {
    Q_OBJECT
public:
    // Where the item is shown: kinds other than Plain belong to the application menu,
    // whichever menu they are appended to.
    enum class Kind { Plain, AppleMenuItem, PrefsMenuItem, QuitMenuItem };
    static constexpr int kNoIndex = -1;

    // `shortcut` is written as "Cmd+Shift+A": Cmd becomes Ctrl and Option becomes Alt;
    // empty for none. A text of "-" makes a separator.
    MenuItem(const QString& name, int index, const QString& text, const QString& shortcut, bool autoEnable,
             Kind kind = Kind::Plain, QObject* parent = nullptr);

    QString Name() const { return objectName(); }
    int Index() const { return index_; }
    bool AutoEnable() const { return autoEnable_; }
    Kind ItemKind() const { return kind_; }
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }

    bool Checked() const { return checked_; }
    void SetChecked(bool checked);

    // Removes the item from its menu and destroys it.
    void Close();

private:
    friend class Menu;
    // Undoes the flip that choosing a checkable item makes, before the handler runs.
    void KeepCheckMark();

    int index_;
    bool autoEnable_;
    Kind kind_;
    int tag_ = 0;
    bool checked_ = false;
};
