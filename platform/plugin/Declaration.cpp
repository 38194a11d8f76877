/*
 * Parses a one-line declaration such as "Name(ByVal a as T, b as U) as V" into a name, a list of
 * parameter type codes and an optional result type. ParseDeclaration cuts the text at the first
 * "(" and the first ")", splits the middle at commas, and has the helpers break each piece into
 * words and check them by count and position. Type code 0 means "no valid type" throughout, and
 * the first bad piece ends the parse with a status that quotes the whole text.
 */
#include "plugin/Declaration.h"

#include "plugin/PluginValue.h"

#include <cctype>
#include <strings.h>

namespace platform::plugin {
namespace {

bool IsSpace(char c) {
    // The cast matters: isspace is undefined for negative values, which a plain char above 127 can
    // be.
    return std::isspace(uint8_t(c)) != 0;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// The words are views into `text`, so they are valid only while its characters live. Runs of
// blanks give no empty words.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsSpace(text[i]))
            ++i;
        size_t start = i;
        while (i < text.size() && !IsSpace(text[i]))
            ++i;
        if (i > start)
            words.push_back(text.substr(start, i - start));
    }
    return words;
}

bool IsIdentifier(std::string_view text) {
    if (text.empty() || !(std::isalpha(uint8_t(text.front())) || text.front() == '_'))
        return false;
    for (char c : text) {
        if (!(std::isalnum(uint8_t(c)) || c == '_'))
            return false;
    }
    return true;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    // Sizes are compared first because strncasecmp gets one length for both, and views need not
    // end in a null character.
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// "as Type" ending `words` at `from`: the type, or 0.
int32_t TypeOfClause(const std::vector<std::string_view>& words, size_t from) {
    // The count must match exactly, so extra words after the type are refused as well as missing
    // ones.
    if (words.size() != from + 2 || !EqualsNoCase(words[from], "as"))
        return 0;
    return TypeFromName(words[from + 1]);
}

// "[ByVal] name as Type": the type, or 0.
int32_t ParameterType(std::string_view parameter) {
    auto words = Words(parameter);
    // A leading "ByVal" is always taken as the modifier, so "ByVal as T" is refused: "as" becomes
    // the name and only "T" is left for the clause.
    size_t name = !words.empty() && EqualsNoCase(words[0], "ByVal") ? 1 : 0;
    if (words.size() <= name || !IsIdentifier(words[name]))
        return 0;
    return TypeOfClause(words, name + 1);
}

Status Malformed(std::string_view text, std::string_view why) {
    return {kStatusBadDefinition, "malformed declaration \"" + std::string(text) + "\": " + std::string(why)};
}

} // namespace

Result<Declaration> ParseDeclaration(std::string_view text) {
    size_t open = text.find('(');
    size_t close = text.find(')');
    // The last test refuses ")(", where the length computed below would wrap around.
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return Malformed(text, "no parameter list");
    Declaration declaration;
    declaration.name = std::string(Trim(text.substr(0, open)));
    if (!IsIdentifier(declaration.name))
        return Malformed(text, "the name is not an identifier");

    std::string_view parameters = text.substr(open + 1, close - open - 1);
    // Blank parentheses mean no parameters; without this test the loop would see one empty
    // parameter and refuse "Name()".
    if (!Trim(parameters).empty()) {
        size_t start = 0;
        while (true) {
            size_t comma = parameters.find(',', start);
            // For the last parameter `comma` is npos, and substr cuts the huge length down to what
            // is left. After a trailing comma, as in "(a as T,)", the last piece is empty and is
            // refused.
            int32_t type = ParameterType(parameters.substr(start, comma - start));
            if (type == 0)
                return Malformed(text, "a parameter is not \"name as Type\" of a known type");
            declaration.parameterTypes.push_back(type);
            if (comma == std::string_view::npos)
                break;
            start = comma + 1;
        }
    }

    auto result = Words(text.substr(close + 1));
    // With nothing but blanks after ")", resultType keeps the value a new Declaration starts with.
    if (!result.empty()) {
        declaration.resultType = TypeOfClause(result, 0);
        if (declaration.resultType == 0)
            return Malformed(text, "the result is not \"as Type\" of a known type");
    }
    return declaration;
}

} // namespace platform::plugin
