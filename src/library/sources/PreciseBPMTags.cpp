#include "library/sources/PreciseBPMTags.h"

#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace PreciseBPMTags {

namespace {

QRegularExpression TagPattern(const QString& tagName) {
    const QString name = QRegularExpression::escape(tagName);
    return QRegularExpression(QStringLiteral("\\[") + name + QStringLiteral("\\]([^\\[]*)\\[/") + name +
                                  QStringLiteral("\\]"),
                              QRegularExpression::CaseInsensitiveOption);
}

// Every import asks for the same tag, thousands of times.
const QRegularExpression& Pattern(const QString& tagName) {
    static const QString kBPM = QStringLiteral("BPM");
    static const QRegularExpression kBPMPattern = TagPattern(kBPM);
    if (tagName == kBPM)
        return kBPMPattern;
    thread_local QRegularExpression other;
    other = TagPattern(tagName);
    return other;
}

} // namespace

QString GetTagValueFromString(const QString& text, const QString& tagName) {
    const QRegularExpressionMatch match = Pattern(tagName).match(text);
    return match.hasMatch() ? match.captured(1) : QString();
}

void RemoveTagValueFromString(QString& text, const QString& tagName) {
    const QRegularExpressionMatch match = Pattern(tagName).match(text);
    if (match.hasMatch())
        text.remove(match.capturedStart(0), match.capturedLength(0));
}

float TempoOfTagValue(const QString& value) {
    const std::string text = value.trimmed().toStdString();
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+')
        ++begin;
    double tempo = 0.0;
    // The leading number only; a text that begins with none reads as 0.
    if (std::from_chars(begin, end, tempo, std::chars_format::fixed).ec != std::errc())
        return 0.0f;
    // A double beyond float's range has no defined narrowing: it stays a tempo no column takes.
    if (!(std::fabs(tempo) <= std::numeric_limits<float>::max()))
        return std::isnan(tempo) ? std::numeric_limits<float>::quiet_NaN()
                                 : std::numeric_limits<float>::infinity();
    return static_cast<float>(tempo);
}

std::optional<int32_t> Thousandths(float tempo) {
    const double scaled = static_cast<double>(tempo) * 1000.0;
    // Beyond these the conversion to 32 bits has no defined result.
    if (!std::isfinite(scaled) || scaled <= -2147483649.0 || scaled >= 2147483648.0)
        return std::nullopt;
    return static_cast<int32_t>(scaled);
}

} // namespace PreciseBPMTags
