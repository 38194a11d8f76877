#include "prefs/EasyPrefs.h"

#include "core/FSRef.h"
#include "core/MacOSException.h"
#include "core/ModLogging.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QtGlobal>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace {

struct Entry {
    QByteArray rawName; // as read or first set; written back byte for byte
    QString name;       // decoded, for lookups
    QByteArray value;
};

struct Store {
    FolderItem prefFile;
    std::vector<Entry> entries;
    // The file is there but could not be read: it still holds the user's settings,
    // which writing the entries in memory over it would lose for good.
    bool keepUnreadFile = false;
};

Store& store() {
    static Store instance;
    return instance;
}

bool sameName(const Entry& entry, const QString& name) {
    return entry.name.compare(name, Qt::CaseInsensitive) == 0;
}

Entry* firstEntry(const QString& name) {
    for (Entry& entry : store().entries)
        if (sameName(entry, name))
            return &entry;
    return nullptr;
}

const Entry* lastEntry(const QString& name) {
    const auto& entries = store().entries;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (sameName(*it, name))
            return &*it;
    return nullptr;
}

bool hasLineBreak(const QString& text) {
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

// Lines split at CR, LF or CR LF; a final line break ends the last line rather than
// starting an empty one.
std::vector<QByteArray> splitLines(const QByteArray& content) {
    std::vector<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < content.size(); ++i) {
        const char c = content[i];
        if (c != '\n' && c != '\r')
            continue;
        lines.push_back(content.mid(start, i - start));
        if (c == '\r' && i + 1 < content.size() && content[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < content.size())
        lines.push_back(content.mid(start));
    return lines;
}

// Alternating name and value lines; a last name without a value line gets "".
void appendEntries(const QByteArray& content) {
    const std::vector<QByteArray> lines = splitLines(content);
    for (size_t i = 0; i < lines.size(); i += 2) {
        const QByteArray value = i + 1 < lines.size() ? lines[i + 1] : QByteArray();
        store().entries.push_back({lines[i], QString::fromUtf8(lines[i]), value});
    }
}

std::optional<QByteArray> readFile(const FolderItem& file) {
    QFile in(file.AbsolutePath());
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray content = in.readAll();
    // A read that failed part way (a disk error) must not pass for the whole file.
    if (in.error() != QFileDevice::NoError)
        return std::nullopt;
    return content;
}

bool writeFileAtomically(const FolderItem& file, const QByteArray& content, QString* error) {
    QSaveFile out(file.AbsolutePath());
    // QSaveFile buffers, and its commit renames the file even when flushing that buffer
    // failed (a full disk): flush first, so that a failure keeps the old file.
    const bool written =
        out.open(QIODevice::WriteOnly) && out.write(content) == content.size() && out.flush() && out.commit();
    if (!written && error)
        *error = out.errorString();
    return written;
}

// The leading decimal number of a text ("12abc" is 12, "-0.5e1x" is -5); 0 when it has
// none or it does not fit a double.
double leadingNumber(const QByteArray& text) {
    const char* begin = text.constData();
    const char* const end = begin + text.size();
    while (begin != end && (*begin == ' ' || *begin == '\t'))
        ++begin;
    bool negative = false;
    if (begin != end && (*begin == '+' || *begin == '-'))
        negative = *begin++ == '-';
    // from_chars would also take "inf" and "nan", which are no numbers here.
    if (begin == end || !(std::isdigit(static_cast<unsigned char>(*begin)) || *begin == '.'))
        return 0;
    double value = 0;
    const auto result = std::from_chars(begin, end, value, std::chars_format::general);
    if (result.ec != std::errc() || !std::isfinite(value))
        return 0;
    return negative ? -value : value;
}

int toInt32(double value) {
    constexpr double lowest = std::numeric_limits<int>::min();
    constexpr double highest = std::numeric_limits<int>::max();
    return static_cast<int>(std::trunc(std::clamp(value, lowest, highest)));
}

QString booleanText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString doubleText(double value) {
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

bool isHexDigits(const QByteArray& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

} // namespace

QString EasyPrefs::FileName() {
    return QStringLiteral("Quendal preferences");
}

bool EasyPrefs::InitPrefFile(const FolderItem& currentFolder, const FolderItem& olderFolder) {
    Store& s = store();
    s.entries.clear();
    s.keepUnreadFile = false;
    s.prefFile = currentFolder.TrueChild(FileName());
    if (s.prefFile.Exists()) {
        ModLogging::LogInfoEvent(QStringLiteral("pppppppp Found an existing v3 prefs file, opening it"));
        if (const auto content = readFile(s.prefFile)) {
            appendEntries(*content);
            return true;
        }
        // A link to nothing yet is a file still to be made, not settings to keep.
        s.keepUnreadFile = QFileInfo::exists(s.prefFile.AbsolutePath());
        if (s.keepUnreadFile)
            qWarning("Cannot read the preferences file %s: it is kept as it is and not written",
                     qUtf8Printable(s.prefFile.AbsolutePath()));
        return !s.keepUnreadFile;
    }
    QByteArray seed;
    const FolderItem olderFile = olderFolder.TrueChild(FileName());
    if (olderFile.Exists()) {
        ModLogging::LogInfoEvent(QStringLiteral(
            "pppppppp Couldn't find a v3 prefs file - but, found an existing v2 prefs file, opening it"));
        if (const auto content = readFile(olderFile)) {
            appendEntries(*content);
            seed = *content;
        }
    }
    ModLogging::LogInfoEvent(QStringLiteral("pppppppp Creating a new v3 prefs file"));
    QString error;
    if (writeFileAtomically(s.prefFile, seed, &error))
        return true;
    qWarning("Cannot create the preferences file %s: %s", qUtf8Printable(s.prefFile.AbsolutePath()),
             qUtf8Printable(error));
    return false;
}

FolderItem EasyPrefs::PrefFile() {
    return store().prefFile;
}

QString EasyPrefs::GetPrefString(const QString& name, const QString& defaultValue) {
    const Entry* entry = firstEntry(name);
    return entry ? QString::fromUtf8(entry->value) : defaultValue;
}

int EasyPrefs::GetPrefNumber(const QString& name, int defaultValue) {
    return toInt32(leadingNumber(GetPrefString(name, QString::number(defaultValue)).toUtf8()));
}

bool EasyPrefs::GetPrefBoolean(const QString& name, bool defaultValue) {
    return GetPrefString(name, booleanText(defaultValue))
               .compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
}

double EasyPrefs::GetPrefDouble(const QString& name, double defaultValue) {
    return leadingNumber(GetPrefString(name, doubleText(defaultValue)).toUtf8());
}

bool EasyPrefs::SetPrefString(const QString& name, const QString& value) {
    if (hasLineBreak(name) || hasLineBreak(value)) {
        qWarning("Preference %s refused: names and values are single lines",
                 qUtf8Printable(name.simplified()));
        return false;
    }
    if (Entry* entry = firstEntry(name))
        entry->value = value.toUtf8();
    else
        store().entries.push_back({name.toUtf8(), name, value.toUtf8()});
    return true;
}

bool EasyPrefs::SetPrefNumber(const QString& name, int value) {
    return SetPrefString(name, QString::number(value));
}

bool EasyPrefs::SetPrefBoolean(const QString& name, bool value) {
    return SetPrefString(name, booleanText(value));
}

bool EasyPrefs::SetPrefDouble(const QString& name, double value) {
    return SetPrefString(name, doubleText(value));
}

bool EasyPrefs::SetPrefMemoryBlock(const QString& name, const std::optional<QByteArray>& block) {
    return SetPrefString(name, block ? QString::fromLatin1(block->toHex().toUpper()) : QString());
}

std::optional<QByteArray> EasyPrefs::GetPrefMemoryBlock(const QString& name) {
    const Entry* entry = lastEntry(name);
    if (!entry || entry->value.trimmed().isEmpty() || entry->value.size() % 2 != 0 ||
        !isHexDigits(entry->value))
        return std::nullopt;
    return QByteArray::fromHex(entry->value);
}

bool EasyPrefs::SetPrefFolderItem(const QString& name, const FolderItem& item) {
    if (item.IsNil()) {
        DeletePref(name);
        return true;
    }
    ModLogging::LogInfoEvent(QStringLiteral("In SetPrefFolderItem for ") + item.AbsolutePath());
    try {
        return SetPrefMemoryBlock(name, FSRef(item).Bytes());
    } catch (const MacOSException&) {
        // The item is gone (a moved library file, an unmounted disk): the entry keeps
        // the reference it had, which may work again at the next start.
        return false;
    }
}

FolderItem EasyPrefs::GetPrefFolderItem(const QString& name, const FolderItem& defaultValue) {
    const std::optional<QByteArray> block = GetPrefMemoryBlock(name);
    if (!block)
        return defaultValue;
    ModLogging::LogInfoEvent(QStringLiteral("loadedFolderItemBlock has size of ") +
                             QString::number(block->size()));
    const FolderItem item = FSRef::FromBytes(*block).ToFolderItem();
    if (!item.IsNil())
        return item;
    ModLogging::LogInfoEvent(QStringLiteral("loadedFolderItem is Nil"));
    return defaultValue;
}

void EasyPrefs::DeletePref(const QString& name) {
    std::erase_if(store().entries, [&](const Entry& entry) { return sameName(entry, name); });
}

bool EasyPrefs::WritePrefsFile(QString* error) {
    const Store& s = store();
    if (s.prefFile.IsNil()) {
        if (error)
            *error = QStringLiteral("The preferences store was never opened.");
        return false;
    }
    if (s.keepUnreadFile) {
        if (error)
            *error = QStringLiteral("The preferences file %1 could not be read, so it is not replaced.")
                         .arg(s.prefFile.AbsolutePath());
        return false;
    }
    QByteArray content;
    for (const Entry& entry : s.entries)
        content += entry.rawName + '\n' + entry.value + '\n';
    QString why;
    if (writeFileAtomically(s.prefFile, content, &why))
        return true;
    qWarning("Cannot write the preferences file %s: %s", qUtf8Printable(s.prefFile.AbsolutePath()),
             qUtf8Printable(why));
    if (error)
        *error = why;
    return false;
}
