#pragma once
// The general preferences window's toolbar items: checkable actions of one exclusive group, the
// checked one being the selected item. SetSelected checks the item and raises SetAsSelected,
// by which the window names the pane in its title.
#include <QAction>

#include <functional>

class SelectableToolbarItem : public QAction {
public:
    using QAction::QAction;

    virtual void SetSelected();
    // Raised by SetSelected, when set.
    std::function<void(SelectableToolbarItem&)> SetAsSelected;
};

// An item of the window's control array "GeneralPrefsToolbarItem": its index is its pane's.
class GeneralPrefsToolbarItem : public SelectableToolbarItem {
public:
    GeneralPrefsToolbarItem(int index, QObject* parent);

    int Index() const { return index_; }

private:
    int index_;
};
