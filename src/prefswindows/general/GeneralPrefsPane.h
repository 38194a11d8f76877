#pragma once
// What the built panes share: their controls by name, built from their layout table, and the
// neighbours they service while loading.
#include "controls/ControlRegistry.h"
#include "prefswindows/general/GeneralPrefsNeighbours.h"
#include "prefswindows/general/GeneralPrefsPaneInterface.h"
#include "prefswindows/general/GeneralPrefsPaneLayout.h"

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSlider;
class ReturnSelectedRowTagPopupMenu;

class GeneralPrefsPane : public GeneralPrefsPaneInterface {
public:
    const ControlRegistry& Controls() const { return controls_; }

protected:
    GeneralPrefsPane(GeneralPrefsNeighbours& neighbours,
                     std::span<const GeneralPrefsPaneLayout::Control> layout, QWidget* parent);

    QComboBox& Popup(const char* name) const;
    QCheckBox& CheckBox(const char* name) const;
    ReturnSelectedRowTagPopupMenu& RowTagPopup(const char* name) const;
    QSlider& Slider(const char* name) const;
    QLineEdit& EditField(const char* name) const;
    // Gives the slider its range and the value it is made with.
    void SetUpSlider(const char* name, int minimum, int maximum, int value) const;
    // Runs `pressed` on every mouse press on the control of that name (and index), as the
    // press happens; the press then goes on to the control as usual.
    void OnMouseDown(const char* name, int index, std::function<void()> pressed);
    // A caption text whose press inverts its check box, as a click on the box would.
    void TogglesOnMouseDown(const char* text, int index, const char* checkBox);
    // Registers a control the layout table does not make.
    void AddControl(QWidget& control, const char* name);
    // Selects `row` when the popup has it, else `fallbackRow`.
    static void SelectRowOrFallback(QComboBox& popup, int row, int fallbackRow);
    // The selected row; none without a selection.
    static std::optional<int> SelectedRow(const QComboBox& popup);

    GeneralPrefsNeighbours& neighbours_;

private:
    ControlRegistry controls_;
};
