#pragma once
// The drawn box around the library's search words ("LibrarySearchField"): its two ends and
// middle, and while it holds search text a clear button near its right end, which empties the
// edit field and gives it the focus. It lays its edit field (its child NotifyingEditField) out
// 22 pixels in from either end, greys the field's text when the focus leaves it empty, and
// follows whether the field has the focus (HasFocus: keyboard controllers take no keys then).
// No exception of the program leaves an operation: each reports its failure through
// ExceptionRaised with the operation's name. Main thread only.
#include "library/search/EditFieldEventReceiver.h"
#include "roles/rack/Rack.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <functional>

class NotifyingEditField;

class SearchFieldCanvas : public QWidget, public RackControl, public EditFieldEventReceiver {
public:
    explicit SearchFieldCanvas(QWidget* parent = nullptr);

    // Sizes itself and its field, registers with the field. Called once all rack controls exist.
    void Event_Open();
    // Unregisters from the field and forgets it.
    void Event_Close();
    void Event_Paint(QPainter& painter);
    // Coordinates in the control's own pixels. A press on the clear button is taken (True).
    bool Event_MouseDown(int x, int y);
    void Event_MouseDrag(int x, int y);
    void Event_MouseUp(int x, int y);

    void HandleTextChange(QLineEdit& field) override;
    void HandleGotFocus(QLineEdit& field) override;
    void HandleLostFocus(QLineEdit& field) override;

    // The edit field: the first NotifyingEditField whose parent this control is; null when
    // there is none (the next call looks again).
    NotifyingEditField* TextField();
    // The field's text while the box holds search text, else "".
    QString SearchData();
    // Sets the field's text and marks the box as holding search text (also for ""), without
    // redrawing.
    void SetSearchData(const QString& text);
    // The clear button is shown.
    bool HasSearchData() const { return pHasSearchData_; }
    bool ClearButtonPressed() const { return clearButtonPressed_; }
    bool IsClearButtonClick(int x, int y);
    static QString ClassName() { return QStringLiteral("SearchFieldCanvas"); }

    // The edit field holds the keyboard focus.
    bool HasFocus = false;

    // Owner events; the rack handles none. ClearClicked answering True stops the clear action.
    std::function<void()> Open;
    std::function<void()> Close;
    std::function<bool()> ClearClicked;
    std::function<void()> SearchChanged;
    std::function<void(const std::exception& error, const QString& operation)> ExceptionRaised;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Runs `work`; a program exception ends it and is reported as `operation`'s.
    template <class Result, class Work>
    Result Guarded(const char* operation, Result failed, Work work);
    NotifyingEditField& CheckedTextField();
    void ResizeTextField();
    void HandleClearButtonAction();
    // Redraws the box and 4 pixels around it.
    void RefreshAround();
    int ClearButtonLeft() const;

    int oldWidth_ = 0;
    int oldHeight_ = 0;
    QImage clearButtonMask_; // 32 bits a pixel, read by the hit test
    bool clearButtonPressed_ = false;
    int mouseDragX_ = 0;
    int mouseDragY_ = 0;
    bool pHasSearchData_ = false;
    QPointer<NotifyingEditField> pTextField_;
};
