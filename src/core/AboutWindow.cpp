/*
 * Provides a single about window with credits, the version and a link to the installed README, in
 * white on a dark gradient. Instance makes the window or returns the open one; the constructor
 * lays out the labels through AddText, then fills in the version by looking its label up by name.
 * A press on either support label goes through eventFilter to the browser, while one elsewhere
 * reaches mousePressEvent and closes the window. closeEvent then empties the shared pointer, so
 * that the next Instance call makes a new window.
 */
#include "core/AboutWindow.h"

#include "core/Browser.h"
#include "core/BuildInfo.h"
#include "texts/ModLocalisation.h"

#include <QCloseEvent>
#include <QDate>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QUrl>

namespace {

// The QPointer turns null by itself when the window is destroyed, however that comes about.
QPointer<AboutWindow>& OpenAboutWindow() {
    static QPointer<AboutWindow> window;
    return window;
}

QString Text_AboutQuendal() {
    return ModLocalisation::Lookup("AboutWindow.Text_AboutQuendal", QStringLiteral("About Quendal"));
}

constexpr char kCopyrightHolder[] = "The Quendal developers";
constexpr char kThanksNames[] = "Our testers, our translators, everyone who sent in a bug report, and the "
                                "authors of the free libraries Quendal is built on.";
constexpr char kLocaliserName[] = "The Quendal translation team";

// The eight localisation rows, 16 pixels apart from the top of the first.
constexpr const char* kLocalisationLabels[8] = {
    "German localisation:", "Dutch localisation:",   "French localisation:",  "Japanese localisation:",
    "Greek localisation:",  "Swedish localisation:", "Spanish localisation:", "Italian localisation:",
};
// The last row starts at 131 + 16 * 7 = 243 and its 20-pixel box ends at 263, just above the
// divider at 265.
constexpr int kFirstLocalisationTop = 131; // pixels
constexpr int kLocalisationRowStep = 16;   // pixels

// The backdrop, drawn once and kept for the life of the program.
const QImage& Backdrop() {
    static const QImage backdrop = [] {
        // The same size as the window, so paintEvent can draw it at 0, 0 without scaling.
        QImage image(512, 320, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 0, 320);
        gradient.setColorAt(0, QColor(24, 40, 72));
        gradient.setColorAt(1, QColor(8, 12, 24));
        painter.fillRect(image.rect(), gradient);
        // The painter has to let go of the image before it is returned.
        painter.end();
        return image;
    }();
    return backdrop;
}

} // namespace

AboutWindow* AboutWindow::Instance() {
    QPointer<AboutWindow>& window = OpenAboutWindow();
    // The window is made but not shown here; that is left to the caller.
    if (!window)
        window = new AboutWindow();
    return window;
}

QString AboutWindow::SupportURL() {
    // No web site serves Quendal: the README installed with it is where support, bug
    // reporting and updates are described.
    return QUrl::fromLocalFile(BuildInfo::ReadMeFile()).toString();
}

// The flags ask for a title bar but no close button; a click on the window closes it.
AboutWindow::AboutWindow() : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    // Closing also deletes the window, so a pointer got from Instance must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("AboutWindow"));
    setWindowTitle(Text_AboutQuendal());
    setFixedSize(512, 320);
    CreateControls();
    // Has to follow CreateControls, because the VersionText label it fills must already exist.
    Event_Open();
}

void AboutWindow::CreateControls() {
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignTop;
    const Qt::Alignment centre = Qt::AlignHCenter | Qt::AlignTop;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignTop;
    AddText(QStringLiteral("DJTitleText"), {78, 10, 356, 20}, 16, true, centre, QStringLiteral("Quendal"));
    CopyrightText_Open(AddText(QStringLiteral("CopyrightText"), {78, 30, 356, 20}, 12, false, centre, {}));
    AddText(QStringLiteral("ThanksText"), {40, 50, 432, 20}, 11, true, left,
            ModLocalisation::Text_WithThanksTo());
    QLabel* support = AddText(QStringLiteral("SupportText"), {157, 270, 325, 20}, 11, true, right,
                              ModLocalisation::Text_SupportBugReportingAndUpdates());
    auto* divider = new QLabel(this);
    divider->setObjectName(QStringLiteral("DividerLine"));
    // The line runs from 40 to 482, the right edge that the support and address boxes share (157 +
    // 325 and 256 + 226).
    divider->setGeometry(40, 265, 442, 1);
    divider->setStyleSheet(QStringLiteral("background-color: white;"));
    AddText(QStringLiteral("VersionText"), {40, 270, 118, 20}, 11, false, left, {});
    QLabel* address =
        AddText(QStringLiteral("SupportURLText"), {256, 283, 226, 20}, 11, false, right, SupportURL());
    // A file's address is longer than the box: the middle gives way, the whole is its tool tip.
    address->setWordWrap(false);
    // Measured after AddText has set the 11-pixel font, since the metrics of another font would
    // cut the text at the wrong width.
    address->setText(address->fontMetrics().elidedText(SupportURL(), Qt::ElideMiddle, address->width()));
    address->setToolTip(SupportURL());
    AddText(QStringLiteral("ThanksNamesText"), {40, 64, 432, 45}, 11, false, left,
            QString::fromUtf8(kThanksNames));
    // The bound must match the length of kLocalisationLabels. The index also becomes part of the
    // object names, LocalisationText0 to LocalisationText7.
    for (int index = 0; index < 8; ++index) {
        const int top = kFirstLocalisationTop + kLocalisationRowStep * index;
        AddText(QStringLiteral("LocalisationText%1").arg(index), {40, top, 140, 20}, 11, true, left,
                QString::fromUtf8(kLocalisationLabels[index]));
        AddText(QStringLiteral("LocalisationNameText%1").arg(index), {200, top, 210, 20}, 11, false, left,
                QString::fromUtf8(kLocaliserName));
    }
    AddText(QStringLiteral("StaticText1"), {40, 110, 432, 20}, 11, false, left,
            QStringLiteral("Includes a tempo and beat tracking engine."));
    // The two links take their clicks; every other click reaches the window and closes it.
    support->installEventFilter(this);
    address->installEventFilter(this);
}

QLabel* AboutWindow::AddText(const QString& name, const QRect& geometry, int textSize, bool bold,
                             Qt::Alignment alignment, const QString& text) {
    // The window is the label's parent and deletes it along with itself.
    auto* label = new QLabel(text, this);
    // Control finds a label by this name, so names have to stay unique within the window.
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setAlignment(alignment);
    label->setWordWrap(true);
    QFont font = label->font();
    // Text sizes in pixels, like the layout, so that every text fits its box.
    font.setPixelSize(textSize);
    font.setBold(bold);
    label->setFont(font);
    QPalette palette = label->palette();
    // A label draws its text in the WindowText colour; the default could be too dark for the
    // backdrop.
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

void AboutWindow::CopyrightText_Open(QLabel* copyright) {
    // The year comes from the computer's clock at the moment the window is made.
    copyright->setText(
        QStringLiteral("© %1 %2").arg(QDate::currentDate().year()).arg(QLatin1String(kCopyrightHolder)));
}

void AboutWindow::Event_Open() {
    Control(QStringLiteral("VersionText"))->setText(QStringLiteral("v") + BuildInfo::Version());
}

QLabel* AboutWindow::Control(const QString& name) const {
    // Gives null when no direct child label has that name.
    return findChild<QLabel*>(name, Qt::FindDirectChildrenOnly);
}

void AboutWindow::mousePressEvent(QMouseEvent*) {
    close();
}

bool AboutWindow::eventFilter(QObject* watched, QEvent* event) {
    // Only the support and address labels have this filter installed, so it need not ask which one
    // was pressed. Any mouse button counts.
    if (event->type() == QEvent::MouseButtonPress) {
        Browser::Show(QUrl(SupportURL()));
        // The press ends here; passed on, it would reach the window and close it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void AboutWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, Backdrop());
}

void AboutWindow::closeEvent(QCloseEvent* event) {
    // Delete-on-close destroys the window only once control is back in the event loop. Without
    // this, an Instance call in between would return the window that is closing.
    if (OpenAboutWindow() == this)
        OpenAboutWindow() = nullptr;
    QDialog::closeEvent(event);
}
