#pragma once
// The options window of one controller: a row per option, a check box for a switch or a
// label and a popup menu for a choice, inside one group box above Cancel and OK. Its opener
// makes a new window per showing, sets the title and the group box caption, adds the rows
// in order, calls ResizeToControls once and runs it modally; OK copies the choices into the
// options, Cancel, Escape and the close box leave them alone. The window neither saves the
// values nor tells the controller: the opener and the preferences model do.
//
// Rows are new members of control arrays whose member 0, the template, lies beyond the
// window's right edge. Rows are 40 pixels apart; a window that would be taller than the
// screen's available height gets that height instead, and its rows scroll inside the group
// box, so that OK and Cancel stay on screen. Main thread only.
#include "controls/ControlRegistry.h"

#include <QDialog>

#include <vector>

class DJControllerPreferenceCheckbox;
class DJControllerPreferencePopupMenu;
class QGroupBox;
class QPushButton;
class QScrollArea;

class DJControllerPreferencesWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 600;         // pixels
    static constexpr int kInitialHeight = 200; // pixels, until ResizeToControls
    static constexpr int kFirstRowTop = 46;    // pixels from the window's top
    static constexpr int kRowSpacing = 40;     // pixels from one row's top to the next

    explicit DJControllerPreferencesWindow(QWidget* parent = nullptr);

    // The options must outlive the window.
    void AddPreferenceCheckBox(DJControllerPreferenceCheckbox& option);
    void AddPreferencePopupMenu(DJControllerPreferencePopupMenu& option);
    // Fits the group box and the window to the rows added so far.
    void ResizeToControls();

    void OKButton_Action();
    void CancelButton_Action();

    const ControlRegistry& Controls() const { return controls_; }
    // The options in the order their rows were added: entry i is shown by member i + 1.
    const std::vector<DJControllerPreferenceCheckbox*>& DJControllerPreferenceCheckBoxes() const {
        return checkBoxOptions_;
    }
    const std::vector<DJControllerPreferencePopupMenu*>& DJControllerPreferencePopupMenus() const {
        return popupMenuOptions_;
    }
    // Top edge of the next row, in window pixels.
    int CurrentTopValue() const { return currentTopValue_; }
    // The scrolling area of the rows, or null while the window fits the screen.
    QScrollArea* RowScrollArea() const { return scrollArea_; }

private:
    void CreateControls();
    // A new member of the array `name` with the next index, taking its template's settings.
    template <class Control>
    Control& NewRowMember(const QString& name, int& lastIndex);
    // The tallest window the screen shows whole, in pixels of the content area.
    int AvailableHeight() const;
    void ScrollRows();

    ControlRegistry controls_;
    QGroupBox* groupBox_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QScrollArea* scrollArea_ = nullptr;
    std::vector<QWidget*> rowControls_;
    std::vector<DJControllerPreferenceCheckbox*> checkBoxOptions_;
    std::vector<DJControllerPreferencePopupMenu*> popupMenuOptions_;
    int currentTopValue_ = kFirstRowTop;
    int lastCheckBoxIndex_ = 0;
    int lastPopupMenuIndex_ = 0;
};
