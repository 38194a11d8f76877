/*
 * Draws a search box around an edit field that is its direct child, and tracks whether that field
 * holds a search. Between Event_Open, which registers the box as the field's receiver, and
 * Event_Close, the field's text and focus events keep pHasSearchData_ up to date; it decides
 * whether the clear button is drawn and whether SearchData gives the text. A click on the button
 * runs from Event_MouseDown through Event_MouseDrag to Event_MouseUp, which acts only if the
 * button is still pressed.
 */
#include "library/search/SearchFieldCanvas.h"

#include "core/Exceptions.h"
#include "library/search/NotifyingEditField.h"
#include "library/search/SearchFieldPictures.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kBoxHeight = 27;
constexpr int kFieldInset = 22; // pixels of the box left free at either end of the field
constexpr int kFieldTop = 6;
constexpr int kFieldHeight = 16;
constexpr int kClearButtonTop = 7;
constexpr int kClearButtonGap = 8; // between the button and the right end
const QColor kTypingText(0, 0, 0);
const QColor kIdleText(127, 127, 127);

void SetTextColour(NotifyingEditField& field, const QColor& colour) {
    QPalette colours = field.palette();
    colours.setColor(QPalette::Text, colour);
    field.setPalette(colours);
}

} // namespace

SearchFieldCanvas::SearchFieldCanvas(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}

// Only a RuntimeException is caught; others pass through. Result is normally deduced from failed,
// so work with nothing to answer passes and returns 0. Calls nest: an inner failure is reported
// under the inner name, and the outer work goes on with the fallback value.
template <class Result, class Work>
Result SearchFieldCanvas::Guarded(const char* operation, Result failed, Work work) {
    try {
        return work();
    } catch (const RuntimeException& error) {
        if (ExceptionRaised)
            ExceptionRaised(error, QString::fromLatin1(operation));
        return failed;
    }
}

NotifyingEditField* SearchFieldCanvas::TextField() {
    return Guarded<NotifyingEditField*>("GetTextField", nullptr, [this]() -> NotifyingEditField* {
        // A search that finds nothing is repeated at the next call. A found pointer is kept until
        // Event_Close, so the field has to live that long.
        if (!pTextField_)
            pTextField_ = findChild<NotifyingEditField*>(QString(), Qt::FindDirectChildrenOnly);
        return pTextField_;
    });
}

NotifyingEditField& SearchFieldCanvas::CheckedTextField() {
    if (NotifyingEditField* field = TextField())
        return *field;
    throw NilObjectException(QStringLiteral("The search box has no edit field"));
}

void SearchFieldCanvas::ResizeTextField() {
    Guarded("ResizeTextField", 0, [this] {
        // A box 200 pixels wide gives a field 156 wide: 200 less 22 at either end.
        if (NotifyingEditField* field = TextField())
            field->setGeometry(kFieldInset, kFieldTop, width() - 2 * kFieldInset, kFieldHeight);
        return 0;
    });
}

void SearchFieldCanvas::Event_Open() {
    Guarded("Open", 0, [this] {
        resize(width(), kBoxHeight);
        oldWidth_ = width();
        oldHeight_ = height();
        // RGB32 gives IsClearButtonClick plain colour values to compare, whatever format the
        // picture has.
        clearButtonMask_ = SearchFieldPictures::ClearMask().toImage().convertToFormat(QImage::Format_RGB32);
        ResizeTextField();
        if (NotifyingEditField* field = TextField()) {
            field->AddEventReceiver(this);
            // The box is the field's only frame.
            field->setFrame(false);
            field->setAttribute(Qt::WA_MacShowFocusRect, false);
        }
        if (Open)
            Open();
        return 0;
    });
}

void SearchFieldCanvas::Event_Close() {
    Guarded("Close", 0, [this] {
        if (Close)
            Close();
        if (NotifyingEditField* field = TextField())
            field->RemoveEventReceiver(this);
        pTextField_ = nullptr;
        return 0;
    });
}

// Shared by the drawing and the hit test, so that the two agree on where the button is.
int SearchFieldCanvas::ClearButtonLeft() const {
    return width() - SearchFieldPictures::RightSearchCap().width() - kClearButtonGap;
}

void SearchFieldCanvas::Event_Paint(QPainter& painter) {
    Guarded("Paint", 0, [this, &painter] {
        if (TextField() == nullptr)
            return 0;
        // A change of size is noticed at the next paint, and the field is laid out again only
        // then.
        if (width() != oldWidth_ || height() != oldHeight_) {
            ResizeTextField();
            oldWidth_ = width();
            oldHeight_ = height();
        }
        const QPixmap& left = SearchFieldPictures::LeftSearchCap();
        const QPixmap& right = SearchFieldPictures::RightSearchCap();
        painter.drawPixmap(0, 0, left);
        painter.drawPixmap(QRect(left.width(), 0, width() - right.width() - left.width(), left.height()),
                           SearchFieldPictures::MiddleSearch());
        painter.drawPixmap(width() - right.width(), 0, right);
        if (pHasSearchData_)
            painter.drawPixmap(ClearButtonLeft(), kClearButtonTop,
                               clearButtonPressed_ ? SearchFieldPictures::ClearPressed()
                                                   : SearchFieldPictures::Clear());
        return 0;
    });
}

bool SearchFieldCanvas::IsClearButtonClick(int x, int y) {
    return Guarded("IsClearButtonClick", false, [this, x, y] {
        const int left = ClearButtonLeft();
        // The bounds come first because pixel() may only be asked inside the image. Black mask
        // pixels are the button: the & drops the alpha byte, so 0xFF000000 becomes 0 and counts as
        // a hit, while 0xFFFFFFFF does not.
        if (x < left || x >= left + clearButtonMask_.width() || y < kClearButtonTop ||
            y >= kClearButtonTop + clearButtonMask_.height())
            return false;
        return (clearButtonMask_.pixel(x - left, y - kClearButtonTop) & 0xFFFFFF) == 0;
    });
}

bool SearchFieldCanvas::Event_MouseDown(int x, int y) {
    return Guarded("MouseDown", false, [this, x, y] {
        if (!IsClearButtonClick(x, y))
            return false;
        clearButtonPressed_ = true;
        update();
        mouseDragX_ = x;
        mouseDragY_ = y;
        return true;
    });
}

void SearchFieldCanvas::Event_MouseDrag(int x, int y) {
    Guarded("MouseDrag", 0, [this, x, y] {
        if (x != mouseDragX_ || y != mouseDragY_) {
            // Leaving the button with the mouse down lets it up again, and coming back presses it.
            clearButtonPressed_ = IsClearButtonClick(x, y);
            update();
            mouseDragX_ = x;
            mouseDragY_ = y;
        }
        return 0;
    });
}

void SearchFieldCanvas::Event_MouseUp(int, int) {
    Guarded("MouseUp", 0, [this] {
        if (clearButtonPressed_) {
            clearButtonPressed_ = false;
            HandleClearButtonAction();
            update();
        }
        return 0;
    });
}

void SearchFieldCanvas::HandleClearButtonAction() {
    Guarded("HandleClearButtonAction", 0, [this] {
        // A handler that answers true has dealt with the click itself; the field is then left
        // alone.
        if (ClearClicked && ClearClicked())
            return 0;
        NotifyingEditField& field = CheckedTextField();
        // A text change of the field: the search runs again, with "", after its pause.
        field.setText(QString());
        // Set here because HandleTextChange does nothing while HasFocus is false, and before
        // setFocus because HandleGotFocus reads it.
        pHasSearchData_ = false;
        field.setFocus(Qt::MouseFocusReason);
        if (SearchChanged)
            SearchChanged();
        return 0;
    });
}

void SearchFieldCanvas::HandleTextChange(QLineEdit&) {
    Guarded("HandleTextChange", 0, [this] {
        // Text set by code while the field is not focused changes neither the colour nor the flag.
        if (!HasFocus)
            return 0;
        NotifyingEditField& field = CheckedTextField();
        SetTextColour(field, kTypingText);
        pHasSearchData_ = !field.text().isEmpty();
        update();
        return 0;
    });
}

void SearchFieldCanvas::HandleGotFocus(QLineEdit&) {
    Guarded("HandleGotFocus", 0, [this] {
        HasFocus = true;
        // Without search data, any text in the field is not a search and is removed. HasFocus is
        // already set, so if that changes the text, HandleTextChange runs and switches the colour.
        if (pHasSearchData_)
            RefreshAround();
        else
            CheckedTextField().setText(QString());
        return 0;
    });
}

void SearchFieldCanvas::HandleLostFocus(QLineEdit&) {
    Guarded("HandleLostFocus", 0, [this] {
        HasFocus = false;
        NotifyingEditField& field = CheckedTextField();
        if (field.text().isEmpty()) {
            pHasSearchData_ = false;
            SetTextColour(field, kIdleText);
        }
        RefreshAround();
        return 0;
    });
}

void SearchFieldCanvas::RefreshAround() {
    // geometry() is in the parent's coordinates, so the parent can repaint the box and 4 pixels
    // around it.
    if (QWidget* holder = parentWidget())
        holder->update(geometry().adjusted(-4, -4, 4, 4));
    else
        update();
}

QString SearchFieldCanvas::SearchData() {
    return Guarded("GetSearchData", QString(),
                   [this] { return pHasSearchData_ ? CheckedTextField().text() : QString(); });
}

void SearchFieldCanvas::SetSearchData(const QString& text) {
    Guarded("SetSearchData", 0, [this, &text] {
        CheckedTextField().setText(text);
        // Set after setText, and for an empty text too, whatever HandleTextChange has made of the
        // flag.
        pHasSearchData_ = true;
        return 0;
    });
}

void SearchFieldCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Event_Paint(painter);
}

void SearchFieldCanvas::mousePressEvent(QMouseEvent* event) {
    // An ignored press goes on to the parent widget.
    if (event->button() != Qt::LeftButton ||
        !Event_MouseDown(event->position().toPoint().x(), event->position().toPoint().y()))
        event->ignore();
}

void SearchFieldCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton)
        Event_MouseDrag(event->position().toPoint().x(), event->position().toPoint().y());
}

void SearchFieldCanvas::mouseReleaseEvent(QMouseEvent* event) {
    Event_MouseUp(event->position().toPoint().x(), event->position().toPoint().y());
}
