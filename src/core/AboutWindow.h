#pragma once
// The about box: product name, copyright line of the current year, thanks, the
// localisers, the version and the support address. A click on the support line or the
// address opens the web site; a click anywhere else closes the box.
#include <QDialog>

class QLabel;

class AboutWindow : public QDialog {
    Q_OBJECT
public:
    // The about box that exists, or a new one. Closing destroys it, so the next one
    // takes the year and version afresh.
    static AboutWindow* Instance();

    // The product's web site, shown by the support address and opened by both clicks.
    static QString SupportURL();

    // The control of that name ("CopyrightText", "LocalisationNameText3", ...), or nullptr.
    QLabel* Control(const QString& name) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    AboutWindow();
    void CreateControls();
    QLabel* AddText(const QString& name, const QRect& geometry, int textSize, bool bold,
                    Qt::Alignment alignment, const QString& text);
    void CopyrightText_Open(QLabel* copyright);
    void Event_Open();
};
