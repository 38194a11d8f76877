/*
 * Compares a built window with a table of expected controls, one pass per page. Both Check
 * overloads reduce their page panel to a page count and a function that shows a page, then hand
 * over to CheckPages, which shows the page, grabs the window and runs CheckControl on the table's
 * rows against that one grab. Results go to gtest as failures, with traces naming the page and the
 * control, and nothing is returned. The panel stays on the last page shown.
 */
#include "support/qt/WindowLayoutCheck.h"

#include "controls/StaticText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QStackedWidget>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <functional>

namespace WindowLayoutCheck {

namespace {

QString Described(const ExpectedControl& control) {
    return control.index == ControlRegistry::kNoIndex
               ? control.name
               : QStringLiteral("%1(%2)").arg(control.name).arg(control.index);
}

// The text a control shows, as it was given to it; null for a control without one.
QString ShownText(const QObject& control) {
    if (const auto* text = qobject_cast<const StaticText*>(&control))
        return text->Text();
    if (const auto* box = qobject_cast<const QGroupBox*>(&control))
        return box->title();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control))
        return button->text();
    return QString();
}

// Compares the pixels with the area's top left one and stops at the first that differs. The area
// is clipped to the grab first, so a control reaching past the window's edge is judged by its part
// inside.
bool Flat(const QImage& grab, const QRect& area) {
    const QRect inside = area.intersected(grab.rect());
    const QRgb first = grab.pixel(inside.topLeft());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (grab.pixel(x, y) != first)
                return false;
    return true;
}

void CheckControl(QWidget& window, const ControlRegistry& controls, const ExpectedControl& expected, int page,
                  const QImage& grab) {
    SCOPED_TRACE(Described(expected).toStdString());
    auto* control = controls.Find<QWidget>(expected.name, expected.index);
    // A missing control ends the checks of this row alone: the assertion returns from
    // CheckControl, and the caller's loop goes on with the next row.
    ASSERT_NE(control, nullptr);
    // A control may sit inside nested parents, so its own origin is mapped to the window's
    // coordinates, which the table uses.
    const QRect bounds(control->mapTo(&window, QPoint(0, 0)), control->size());
    EXPECT_EQ(bounds, expected.bounds);
    if (expected.pixelSize == kDefaultSize) {
        EXPECT_EQ(control->font(), QApplication::font(control));
    } else {
        EXPECT_EQ(control->font().pixelSize(), expected.pixelSize);
    }
    EXPECT_EQ(control->font().bold(), expected.bold);
    EXPECT_FALSE(control->font().italic());
    EXPECT_FALSE(control->font().underline());
    // In a window without pages `page` is kAllPages, so a row has to carry kAllPages itself to
    // count as visible; a row with page 0 would be expected hidden.
    const bool onPage = (expected.page == kAllPages || expected.page == page) && !expected.hidden;
    // Asks about visibility relative to the window, so the answer does not depend on the window
    // itself being on screen.
    EXPECT_EQ(control->isVisibleTo(&window), onPage);
    if (expected.enabled) {
        EXPECT_EQ(control->isEnabled(), *expected.enabled);
    }
    if (expected.checked) {
        const auto* button = qobject_cast<const QAbstractButton*>(control);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isCheckable());
        EXPECT_EQ(button->isChecked(), *expected.checked);
    }
    // A page past the end of `textOnPage` gives an empty text, which then has to match what the
    // control shows.
    const QString text = expected.textOnPage.isEmpty() ? expected.text : expected.textOnPage.value(page);
    // ShownText has no case for combo boxes, so their text is not compared. Any other control
    // without a text gives a null string, which equals an empty expected text here.
    if (qobject_cast<QComboBox*>(control) == nullptr) {
        EXPECT_EQ(ShownText(*control).toStdString(), text.toStdString());
    }
    if (const auto* staticText = qobject_cast<const StaticText*>(control)) {
        EXPECT_EQ(staticText->alignment(), expected.alignment);
        if (expected.wraps) {
            EXPECT_EQ(staticText->wordWrap(), *expected.wraps);
        }
    }
    if (onPage && !text.trimmed().isEmpty()) {
        EXPECT_FALSE(Flat(grab, expected.bounds)) << "nothing drawn";
    }
}

void CheckPages(QWidget& window, const ControlRegistry& controls, int pageCount,
                const std::function<void(int)>& showPage, bool paged,
                std::span<const ExpectedControl> expected, const QString& windowName) {
    const QString folder = QStringLiteral(QUENDAL_TEST_OUTPUT_DIR);
    QDir().mkpath(folder);
    for (int page = 0; page < pageCount; ++page) {
        SCOPED_TRACE(testing::Message() << "page " << page);
        showPage(page);
        const QImage grab = window.grab().toImage();
        // Flat reads the grab at window coordinates, which holds only while one window pixel is
        // one grab pixel. A mismatch ends the whole check, later pages included.
        ASSERT_EQ(grab.size(), window.size());
        // File names count pages from 1 while the trace counts from 0: page 0 of a window "Prefs"
        // is saved as Prefs-page1.png.
        EXPECT_TRUE(grab.save(QStringLiteral("%1/%2-page%3.png").arg(folder, windowName).arg(page + 1)));
        for (const ExpectedControl& control : expected)
            CheckControl(window, controls, control, paged ? page : kAllPages, grab);
    }
}

} // namespace

void Check(QWidget& window, const ControlRegistry& controls, QTabWidget* pages,
           std::span<const ExpectedControl> expected, const QString& windowName) {
    // Without a page panel there is still one pass: the count is 1, showing a page does nothing,
    // and the rows are checked with kAllPages as the page.
    CheckPages(
        window, controls, pages != nullptr ? pages->count() : 1,
        [pages](int page) {
            if (pages != nullptr)
                pages->setCurrentIndex(page);
        },
        pages != nullptr, expected, windowName);
}

void Check(QWidget& window, const ControlRegistry& controls, QStackedWidget& pages,
           std::span<const ExpectedControl> expected, const QString& windowName) {
    CheckPages(
        window, controls, pages.count(), [&pages](int page) { pages.setCurrentIndex(page); }, true, expected,
        windowName);
}

} // namespace WindowLayoutCheck
