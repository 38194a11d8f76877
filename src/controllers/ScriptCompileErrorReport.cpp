/*
 * Writes the compiled source to the controller log with the compiler's errors placed under the
 * lines they belong to. One pass cuts the source at carriage returns and counts the pieces from 0,
 * the same numbering by which `errorLines` is looked up.
 */
#include "controllers/ScriptCompileErrorReport.h"

#include "core/ModLogging.h"
#include "script/CompileErrors.h"

namespace ModDJControllers {

namespace {

// The markers are nine characters wide, so the source texts line up.
const QString kErrorLineMarker = QStringLiteral(" >>>>>:  ");
const QString kMessageMarker = QStringLiteral(" Error:  ");
const QString kPlainLineMarker = QStringLiteral("      :  ");

// Pads to five digits, so 7 becomes "00007"; a larger number is written in full.
QString LineNumberText(int index) {
    return QStringLiteral("%1").arg(index, 5, 10, QLatin1Char('0'));
}

} // namespace

void LogScriptCompileErrors(const QString& scriptName, std::string_view source,
                            const std::map<int, int>& errorLines) {
    ModLogging::LogControllerEvent(QStringLiteral("--cccc-- Error compiling script \"") + scriptName +
                                   QStringLiteral("\""));
    int index = 0;
    size_t start = 0;
    while (true) {
        size_t end = source.find('\r', start);
        std::string_view piece =
            source.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // Trimming drops indentation and any line feed left at the ends of the piece.
        const QString text = QString::fromUtf8(piece.data(), qsizetype(piece.size())).trimmed();
        const QString number = QStringLiteral("Line ") + LineNumberText(index);
        auto error = errorLines.find(index);
        if (error != errorLines.end()) {
            ModLogging::LogControllerEvent(number + kErrorLineMarker + text);
            const auto message = platform::script::CompileErrorMessage(error->second);
            ModLogging::LogControllerEvent(number + kMessageMarker +
                                           QString::fromUtf8(message.data(), qsizetype(message.size())));
        } else {
            ModLogging::LogControllerEvent(number + kPlainLineMarker + text);
        }
        if (end == std::string_view::npos)
            break;
        start = end + 1;
        ++index;
    }
}

} // namespace ModDJControllers
