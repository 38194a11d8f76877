#include "texts/LinuxWordings.h"
#include "texts/ModLocalisation.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace {

// Every text of the table by the accessor's name: its English default as the program has it.
std::map<std::string, QString> TableTexts() {
    return {
#define QUENDAL_TEXT(name, englishDefault) {#name, ModLocalisation::name()},
#include "texts/ModLocalisationTable.inc"
#undef QUENDAL_TEXT
    };
}

const ModLocalisation::LinuxWording* ListedWording(const std::string& name) {
    for (const ModLocalisation::LinuxWording& wording : ModLocalisation::kLinuxWordings)
        if (name == wording.name)
            return &wording;
    return nullptr;
}

// SHA-256 of the table as shipped before the Linux wordings (name, NUL, UTF-8 text, NUL for
// each entry in table order), with the texts added since (the iTunes library's "Library" and
// the two box lines for a track that is no file). Every text outside the list must still be what
// it was, and each listed original must be the text it replaced, byte for byte: either fault
// changes it.
constexpr char kOriginalTableSha256[] = "878b4c01902b0f54bce858eb6e623f10bdf5f7e226f5afa2d885a34e345257e9";

TEST(LinuxWordings, EveryOtherTextIsAsItWasAndEachOriginalIsTheReplacedText) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const auto add = [&hash](const char* name, const QByteArray& text) {
        hash.addData(QByteArrayView(name, qsizetype(std::strlen(name)) + 1));
        hash.addData(text);
        hash.addData(QByteArrayView("", 1));
    };
#define QUENDAL_TEXT(name, englishDefault)                                                                   \
    if (const ModLocalisation::LinuxWording* wording = ListedWording(#name))                                 \
        add(#name, QByteArray(wording->original));                                                           \
    else                                                                                                     \
        add(#name, ModLocalisation::name().toUtf8());
#include "texts/ModLocalisationTable.inc"
#undef QUENDAL_TEXT
    EXPECT_EQ(hash.result().toHex().toStdString(), kOriginalTableSha256);
}

TEST(LinuxWordings, EachListedTextExistsAndNoLongerSaysWhatItsOriginalSaid) {
    const std::map<std::string, QString> texts = TableTexts();
    for (const ModLocalisation::LinuxWording& wording : ModLocalisation::kLinuxWordings) {
        const auto text = texts.find(wording.name);
        ASSERT_NE(text, texts.end()) << wording.name;
        EXPECT_NE(text->second, QString::fromUtf8(wording.original)) << wording.name;
    }
}

// Quendal runs on Linux: no text it shows names the Mac, its system or QuickTime, nor
// promises that iTunes is started.
TEST(LinuxWordings, NoTextNamesTheMacOrQuickTimeOrLaunchesITunes) {
    const QRegularExpression macFacts(QStringLiteral(R"(\bMac\b|Macintosh|Mac OS|QuickTime|launch iTunes)"));
    for (const auto& [name, text] : TableTexts())
        EXPECT_FALSE(text.contains(macFacts)) << name << ": " << text.toStdString();
}

} // namespace
