/*
 * Lays out one row per option at a running top edge, then sizes the window to the rows and, on OK,
 * copies the controls' states back into the options. Entry i of an option vector belongs to member
 * i + 1 of its control array, and OK relies on that pairing. Row controls start as children of the
 * window, drawn over the group box made before them, and change parent only when the rows must
 * scroll. ResizeToControls comes after the last row, since a row added later would be neither
 * fitted nor scrolled.
 */
#include "controllerprefs/DJControllerPreferencesWindow.h"

#include "controllerprefs/DJControllerPreferenceCheckbox.h"
#include "controllerprefs/DJControllerPreferencePopupMenu.h"
#include "controls/StaticText.h"
#include "controls/popup/ReturnSelectedRowTagPopupMenu.h"
#include "texts/ModLocalisation.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace {

const QString kCheckBoxArray = QStringLiteral("DJPrefs_CheckBox");
const QString kLabelArray = QStringLiteral("DJPrefs_PopupMenuLabel");
const QString kPopupMenuArray = QStringLiteral("DJPrefs_PopupMenu");
constexpr int kTemplate = 0;

constexpr QRect kGroupBoxBounds(20, 14, 560, 134);
// Rows take their sizes from these templates: a label at 40 ends at 368, 12 before the popup menu
// at 380. The popup menu and a check box 520 wide both end at 560, 20 short of the group box's
// right edge at 580.
constexpr QRect kLabelTemplateBounds(620, 14, 328, 20);
constexpr QRect kPopupMenuTemplateBounds(960, 14, 180, 20);
constexpr QRect kCheckBoxTemplateBounds(620, 46, 520, 20);
constexpr int kRowLeft = 40; // check boxes and labels
constexpr int kPopupMenuLeft = 380;
constexpr int kButtonWidth = 90;
constexpr int kButtonHeight = 20;
constexpr int kButtonGap = 12; // between Cancel and OK
constexpr int kButtonRightMargin = 20;
constexpr int kButtonBottomMargin = 40 - kButtonHeight; // buttons' top lies 40 above the bottom
constexpr int kBelowGroupBox = 56 - 40;                 // from the group box's bottom to the buttons
constexpr int kButtonTextSize = 12;                     // pixels
// Caps the height on any screen and stands in for it when no screen is known.
constexpr int kLargestHeight = 32000;                   // pixels
// Where the rows scroll inside the group box, from its edges.
constexpr int kCaptionHeight = 20; // pixels
constexpr int kScrollInset = 2;    // pixels
// Room for the title bar, which the screen's available height must also hold.
constexpr int kFrameAllowance = 40; // pixels

QPushButton* NewButton(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    QFont font = button->font();
    font.setPixelSize(kButtonTextSize);
    button->setFont(font);
    // An auto-default button in a dialog takes over Enter when focused; with this off, Enter goes
    // to OK even while Cancel has the focus.
    button->setAutoDefault(false);
    return button;
}

// The settings a row takes from its array's template.
void CopyTemplate(const QWidget& from, QWidget& to) {
    // The position is left to the caller. A label's alignment and word wrap are not copied here
    // and have to be set on each new label.
    to.resize(from.size());
    to.setFont(from.font());
    to.setPalette(from.palette());
}

} // namespace

DJControllerPreferencesWindow::DJControllerPreferencesWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMinimizeButtonHint) {
    setObjectName(QStringLiteral("DJControllerPreferencesWindow"));
    setWindowTitle(QStringLiteral("Title"));
    setFixedSize(kWidth, kInitialHeight);
    CreateControls();
}

void DJControllerPreferencesWindow::CreateControls() {
    groupBox_ = new QGroupBox(QStringLiteral("Caption"), this);
    groupBox_->setGeometry(kGroupBoxBounds);
    controls_.Add(*groupBox_, QStringLiteral("DJPrefs_GroupBox"));

    auto* label = new StaticText(this);
    label->SetText(QStringLiteral("Label"));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(false);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    label->setGeometry(kLabelTemplateBounds);
    controls_.Add(*label, kLabelArray, kTemplate);

    auto* popupMenu = new ReturnSelectedRowTagPopupMenu(this);
    popupMenu->setGeometry(kPopupMenuTemplateBounds);
    controls_.Add(*popupMenu, kPopupMenuArray, kTemplate);

    auto* checkBox = new QCheckBox(QStringLiteral("Caption"), this);
    checkBox->setGeometry(kCheckBoxTemplateBounds);
    controls_.Add(*checkBox, kCheckBoxArray, kTemplate);

    cancelButton_ = NewButton(ModLocalisation::Text_Cancel(), this);
    controls_.Add(*cancelButton_, QStringLiteral("CancelButton"));
    okButton_ = NewButton(ModLocalisation::Text_OK(), this);
    okButton_->setDefault(true);
    controls_.Add(*okButton_, QStringLiteral("OKButton"));
    const int buttonTop = kInitialHeight - kButtonHeight - kButtonBottomMargin;
    okButton_->setGeometry(kWidth - kButtonRightMargin - kButtonWidth, buttonTop, kButtonWidth,
                           kButtonHeight);
    cancelButton_->setGeometry(okButton_->x() - kButtonGap - kButtonWidth, buttonTop, kButtonWidth,
                               kButtonHeight);

    connect(okButton_, &QPushButton::clicked, this, &DJControllerPreferencesWindow::OKButton_Action);
    connect(cancelButton_, &QPushButton::clicked, this, &DJControllerPreferencesWindow::CancelButton_Action);
}

// Both counters start at 0, the template's index, so the first row gets 1. The caller must still
// place the control and give it its content; rowControls_ keeps it for ScrollRows.
template <class Control>
Control& DJControllerPreferencesWindow::NewRowMember(const QString& name, int& lastIndex) {
    auto& rowTemplate = controls_.Get<Control>(name, kTemplate);
    auto* member = new Control(this);
    CopyTemplate(rowTemplate, *member);
    controls_.Add(*member, name, ++lastIndex);
    rowControls_.push_back(member);
    return *member;
}

void DJControllerPreferencesWindow::AddPreferenceCheckBox(DJControllerPreferenceCheckbox& option) {
    auto& checkBox = NewRowMember<QCheckBox>(kCheckBoxArray, lastCheckBoxIndex_);
    checkBox.move(kRowLeft, currentTopValue_);
    checkBox.setText(option.Name);
    checkBox.setChecked(option.CurrentValue);
    checkBoxOptions_.push_back(&option);
    currentTopValue_ += kRowSpacing;
}

void DJControllerPreferencesWindow::AddPreferencePopupMenu(DJControllerPreferencePopupMenu& option) {
    // Labels and popups are created in pairs, so both arrays count alike.
    int labelIndex = lastPopupMenuIndex_;
    // Counted in a copy: the shared counter moves only when the popup menu is made. Otherwise one
    // choice would use up two indices, and OK's lookup by i + 1 would miss its popup menu.
    auto& label = NewRowMember<StaticText>(kLabelArray, labelIndex);
    label.setAlignment(controls_.Get<StaticText>(kLabelArray, kTemplate).alignment());
    label.setWordWrap(false);
    label.move(kRowLeft, currentTopValue_);
    label.SetText(option.Name);

    auto& popupMenu = NewRowMember<ReturnSelectedRowTagPopupMenu>(kPopupMenuArray, lastPopupMenuIndex_);
    popupMenu.move(kPopupMenuLeft, currentTopValue_);
    for (qsizetype row = 0; row < option.MenuItemNames().size(); ++row)
        popupMenu.AddRow(option.MenuItemNames().at(row), option.MenuItemValues().at(row));
    // Matched by value, never by the row's text: the first row holding the value in use,
    // else the first holding the default, else the first row.
    const QStringList& values = option.MenuItemValues();
    qsizetype row = values.indexOf(option.CurrentValue);
    if (row < 0)
        row = values.indexOf(option.DefaultValue);
    if (row < 0 && !values.isEmpty())
        row = 0;
    // With no values row is still -1, which leaves the popup menu without a selection.
    popupMenu.setCurrentIndex(static_cast<int>(row));

    popupMenuOptions_.push_back(&option);
    currentTopValue_ += kRowSpacing;
}

int DJControllerPreferencesWindow::AvailableHeight() const {
    const QScreen* shown = screen();
    const int available =
        shown != nullptr ? shown->availableGeometry().height() - kFrameAllowance : kLargestHeight;
    return std::min(available, kLargestHeight);
}

void DJControllerPreferencesWindow::ResizeToControls() {
    // Three rows put currentTopValue_ at 46 + 3 * 40 = 166, so the window wants 166 + 16 + 40 =
    // 222: the group box ends at 166, the buttons start at 182 and 20 pixels stay free below them.
    // kRowSpacing here covers the button height and the margin under it.
    const int wanted = currentTopValue_ + kBelowGroupBox + kRowSpacing;
    const int height = std::min(wanted, AvailableHeight());
    // Counted back from the height granted, not from the rows, so a window cut to the screen
    // shrinks the group box and keeps the buttons inside.
    const int groupBoxBottom = height - kBelowGroupBox - kRowSpacing;
    groupBox_->setGeometry(kGroupBoxBounds.left(), kGroupBoxBounds.top(), kGroupBoxBounds.width(),
                           groupBoxBottom - kGroupBoxBounds.top());
    setFixedSize(kWidth, height);
    const int buttonTop = groupBoxBottom + kBelowGroupBox;
    okButton_->move(okButton_->x(), buttonTop);
    cancelButton_->move(cancelButton_->x(), buttonTop);
    // Comes after the group box's final geometry, from which the scrolling area takes its size.
    if (wanted > height)
        ScrollRows();
}

void DJControllerPreferencesWindow::ScrollRows() {
    // The rows move into a scrolling area filling the group box below its caption; each
    // keeps its place relative to the first row.
    const QRect inside(kScrollInset, kCaptionHeight, groupBox_->width() - 2 * kScrollInset,
                       groupBox_->height() - kCaptionHeight - kScrollInset);
    scrollArea_ = new QScrollArea(groupBox_);
    scrollArea_->setFrameShape(QFrame::NoFrame);
    scrollArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea_->setGeometry(inside);
    // The group box at (20, 14) plus the inset (2, 20) gives (22, 34), so a first row at (40, 46)
    // moves to (18, 12).
    const QPoint origin = scrollArea_->mapTo(this, QPoint(0, 0));
    auto* rows = new QWidget;
    // As wide as the area beside its scroll bar, so that nothing scrolls sideways.
    scrollArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    rows->resize(inside.width() - scrollArea_->verticalScrollBar()->sizeHint().width(),
                 currentTopValue_ - origin.y());
    for (QWidget* control : rowControls_) {
        // The place is read first because setParent moves the control to (0, 0) of its new parent
        // and hides it, which is also why move and show follow.
        const QPoint place = control->pos() - origin;
        control->setParent(rows);
        control->move(place);
        control->show();
    }
    // The area takes ownership of rows, which was made without a parent.
    scrollArea_->setWidget(rows);
    scrollArea_->show();
}

void DJControllerPreferencesWindow::OKButton_Action() {
    for (size_t i = 0; i < popupMenuOptions_.size(); ++i) {
        const auto& popupMenu =
            controls_.Get<ReturnSelectedRowTagPopupMenu>(kPopupMenuArray, static_cast<int>(i + 1));
        // A popup without values has no selection: its option keeps its text.
        if (const std::optional<QString> value = popupMenu.SelectedStringValue())
            popupMenuOptions_[i]->CurrentValue = *value;
    }
    for (size_t i = 0; i < checkBoxOptions_.size(); ++i)
        checkBoxOptions_[i]->CurrentValue =
            controls_.Get<QCheckBox>(kCheckBoxArray, static_cast<int>(i + 1)).isChecked();
    // Called after the copying, so code that acts on the dialog's result finds the new values in
    // the options.
    accept();
}

void DJControllerPreferencesWindow::CancelButton_Action() {
    // Nothing needs undoing: edits live in the controls until OK copies them.
    reject();
}
