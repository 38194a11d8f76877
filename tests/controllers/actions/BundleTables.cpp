/*
 * Turns a bundle's script into table rows: the text is read whole, split into lines, and matched
 * line by line against one pattern whose captures fill a row, in script order. A line that does
 * not fit is skipped without a message, so a changed row layout shows up as missing rows.
 */
#include "BundleTables.h"

#include "core/BuildInfo.h"

#include <QFile>
#include <QRegularExpression>

namespace bundletables {

QString ShippedGenericCode(const char* bundle) {
    QFile file(BuildInfo::ResourcesFolder() + QStringLiteral("/Controllers/") + QString::fromLatin1(bundle) +
               QStringLiteral("/Contents/Resources/GenericCode.ctlscript"));
    // A script that cannot be opened reads as empty text, which gives the callers an empty table
    // instead of an error.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

namespace {

QStringList Lines(const QString& text) {
    // "\r\n" comes first, or such a line end would split twice and add an empty line.
    return text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
}

bool SaysHeld(const QString& said) {
    return said.contains(QStringLiteral("held"));
}

} // namespace

QList<KeyRow> KeyMap() {
    static const QRegularExpression row(
        QStringLiteral(R"(^\s*If inKey = (\d+) Then (\w+)\(([^)]*)\)\s*' (.*)$)"));
    QList<KeyRow> rows;
    for (const QString& line : Lines(ShippedGenericCode("Keyboard.plugin")))
        if (const QRegularExpressionMatch m = row.match(line); m.hasMatch())
            rows.append({m.captured(1).toInt(), m.captured(2), m.captured(3), m.captured(4),
                         SaysHeld(m.captured(4))});
    return rows;
}

QList<ClickRow> ClickMap() {
    static const QRegularExpression row(QStringLiteral(
        R"(^\s*If Inside\(inX, inY, (\d+), (\d+), (\d+), (\d+)\) Then (\w+)\(([^)]*)\)\s*' (.*)$)"));
    QList<ClickRow> rows;
    // Rows do not name their layout, so it is carried down from the last "Sub " line, which must
    // start in the first column.
    bool minimised = false;
    for (const QString& line : Lines(ShippedGenericCode("Mouse.plugin"))) {
        if (line.startsWith(QStringLiteral("Sub ")))
            minimised = line.contains(QStringLiteral("Minimised"));
        if (const QRegularExpressionMatch m = row.match(line); m.hasMatch())
            rows.append({minimised,
                         QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                               m.captured(4).toInt()),
                         m.captured(5), m.captured(6), m.captured(7), SaysHeld(m.captured(7))});
    }
    return rows;
}

} // namespace bundletables
