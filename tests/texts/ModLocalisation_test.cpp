/*
 * Checks the localisation table's English defaults and the way a translator overrides them by key.
 * One list, generated from the table, pairs each accessor with its name and default, and several
 * tests walk it to cover every text at once. Installed translators are shared by the whole
 * process, so a test that leaves one behind would change what later tests read. The German and
 * French tests therefore hold theirs in an owning pointer that removes it at scope end, while the
 * echo test removes its own by hand.
 */
#include "texts/ModLocalisation.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSet>
#include <QTranslator>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// One row of the table. The accessor gives the text as the program would show it now, translated
// or not, while the other two fields are fixed when the row is compiled.
struct TextEntry {
    const char* name;
    QString (*accessor)();
    // Taken straight from the table and not through the accessor, so it stays English while a
    // translator is installed and can serve as the yardstick then.
    const char* englishDefaultUtf8;
};

// The same table the accessors are generated from.
const std::vector<TextEntry>& AllTexts() {
    // Built on the first call and kept until the process ends, so the returned reference stays
    // valid. The macro turns each table entry into one row, and a text added to the table joins
    // every test that loops over this list without a change here.
    static const std::vector<TextEntry> entries = {
#define QUENDAL_TEXT(name, englishDefault) {#name, &ModLocalisation::name, englishDefault},
#include "texts/ModLocalisationTable.inc"
#undef QUENDAL_TEXT
    };
    return entries;
}

// Builds the full key from the accessor's name: Text_OK becomes "ModLocalisation.Text_OK", the
// same form that is passed to Lookup further down.
QString KeyOf(const TextEntry& entry) {
    return QStringLiteral("ModLocalisation.") + QLatin1StringView(entry.name);
}

// Removes an installed translator again, so that every test starts with none.
struct TranslatorRemover {
    // A unique_ptr does not call its deleter for null, so an install that found no file needs no
    // check here.
    void operator()(QTranslator* translator) const {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
};
using InstalledTranslator = std::unique_ptr<QTranslator, TranslatorRemover>;

// Takes ownership of the translator, which stays installed only as long as the result lives. Keep
// the result in a named variable: a discarded one would be removed again before the next
// statement. It is null when no translation was found, so callers assert on it first.
InstalledTranslator InstallFixture(const char* locale) {
    return InstalledTranslator(ModLocalisation::InstallTranslation(QLocale(QLatin1StringView(locale)),
                                                                   QUENDAL_TEST_TRANSLATIONS_DIR));
}

TEST(ModLocalisation, KeysAreUniqueQualifiedAsciiNames) {
    QSet<QString> keys;
    for (const TextEntry& entry : AllTexts()) {
        const QString key = KeyOf(entry);
        EXPECT_TRUE(QLatin1StringView(entry.name).startsWith(QLatin1StringView("Text_"))) << entry.name;
        // The limit of 0x80 is needed beside isLetterOrNumber, which also accepts letters outside
        // ASCII such as an accented e.
        for (QChar c : key)
            EXPECT_TRUE(c.unicode() < 0x80 && (c.isLetterOrNumber() || c == u'_' || c == u'.')) << entry.name;
        EXPECT_FALSE(keys.contains(key)) << entry.name;
        keys.insert(key);
    }
    // The number of texts in the table. It has to be changed by hand whenever a text is added or
    // removed, which makes an accidental loss show up.
    EXPECT_EQ(keys.size(), 324);
}

// Hand-written expectations for the texts whose exact characters are easy to get wrong.
TEST(ModLocalisation, TrickyDefaultsAreExact) {
    struct Case {
        QString (*accessor)();
        QString expected;
    };
    using namespace ModLocalisation;
    // The expectations are written out here and not read from the table, so a slip in the table
    // cannot confirm itself. Ellipsis (2026) and bullet (2022) are given as escapes to keep them
    // distinct from look-alikes in an editor.
    const Case cases[] = {
        {&Text_MinimisedDots, QStringLiteral(u"   \u2026minimised")},
        {&Text_FindingBPM, QStringLiteral(u"Finding BPM\u2026")},
        {&Text_Prefs_BPMAnd, QStringLiteral(u"\u2026and\u2026")},
        {&Text_Prefs_iTunesBrowse, QStringLiteral(u"Browse\u2026")},
        {&Text_Menu_AboutQuendal, QStringLiteral(u"About Quendal\u2026")},
        {&Text_Prefs_iPodsSavePreciseBPMUseThisField, QStringLiteral(u"\u2026using this field in iTunes:")},
        // Three full stops, not the ellipsis character.
        {&Text_Prefs_ControllersOptions, QStringLiteral("Options...")},
        {&Text_Prefs_iPodsImportWhenConnected, QStringLiteral("...and automatically import any changes")},
        // Fragments keep their exact ends.
        {&Text_Prefs_ControllersOptionsFor, QStringLiteral("Options for ")},
        {&Text_CouldntMapChannelsForCDPlayer, QStringLiteral("Couldn't map channels for CD Player")},
        {&Text_Controller_NeedsNewerVersionPart1, QStringLiteral("The Plug-in \"")},
        {&Text_Controller_NeedsNewerVersionPart2, QStringLiteral("\" requires version ")},
        // Two spaces after a full stop.
        {&Text_iTunesLibraryChangedLoadChanges,
         QStringLiteral("Your iTunes Library appears to have changed.  Would you like to load the changes?")},
        {&Text_Out_APrevDeviceNotAvailable,
         QStringLiteral("A previously-selected output device is not available.  "
                        "Please select another output device.")},
        {&Text_Prefs_UnableToFindiTunes,
         QStringLiteral("Unable to find the selected iTunes installation.  Please check it still exists.")},
        // Carriage returns, bullets and inner double quotes.
        {&Text_Assistant_Introduction_Text1,
         QStringLiteral(
             u"This Assistant helps you set up Quendal on your computer.\r\r"
             u"The Assistant will set up the following preferences:\r\r"
             u"\u2022 Mixer Options\r\u2022 Output Devices\r\u2022 Output Setup\r\u2022 Pitch Lock\r"
             u"\u2022 iTunes integration\r\u2022 iPod integration\r\r"
             u"Click Continue to begin setting up Quendal.")},
        {&Text_Assistant_OutputSetup_InternalMixerExplanationPart2,
         QStringLiteral(u"\u2022 A \"Cue\" (headphones) output, which would be played through a pair of "
                        u"headphones.  This output is used to cue up another track whilst one track is "
                        u"already playing \"live\".")},
        {&Text_Assistant_iTunesIntegration_Explanation2,
         QStringLiteral(
             "Quendal calculates automatic gain levels, start points, and beats-per-minute (BPM) "
             "values when loading unprotected tracks from your iTunes library.  You can optionally "
             "save these values back to iTunes, to avoid Quendal having to calculate them every "
             "time.\r\rWould you like to save some or all of these values to iTunes?")},
        // The one text with carriage return and line feed pairs.
        {&Text_Assistant_OutputSetup_MonoThruExplanation,
         QStringLiteral(
             "Your computer has only one stereo output device.\r\n\r\n"
             "CD Players 1 and 3 will play in mono through the left speaker of this device.\r\n\r\n"
             "CD Players 2 and 4 will play in mono through the right speaker of this device.")},
        // Same default, separate keys.
        {&Text_Prefs_AutoGain, QStringLiteral("AutoGain")},
        {&Text_iTunesFieldColHead_AutoGain, QStringLiteral("AutoGain")},
        {&Text_iTunesFieldMenu_AutoGain, QStringLiteral("AutoGain")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.accessor(), c.expected);
    // Sizes count UTF-16 units, so the ellipsis is one: 3 spaces + 1 + 9 letters = 13. The next
    // two pin the quotes and spaces at the fragments' ends, which are easily lost.
    EXPECT_EQ(Text_MinimisedDots().size(), 13);
    EXPECT_EQ(Text_Controller_NeedsNewerVersionPart1().size(), 13);
    EXPECT_EQ(Text_Controller_NeedsNewerVersionPart2().size(), 19);
}

TEST(ModLocalisation, ControllerMessageJoinsWithSingleSpacesAroundTheVersion) {
    using namespace ModLocalisation;
    // The caller adds no spaces or quotes of its own. Part 1 ends with the opening quote, part 2
    // starts with the closing one and ends with a space, and part 3 must bring the space after the
    // version.
    const QString message = Text_Controller_NeedsNewerVersionPart1() + QStringLiteral("Deck Pad") +
                            Text_Controller_NeedsNewerVersionPart2() + QStringLiteral("2.1.0") +
                            Text_Controller_NeedsNewerVersionPart3();
    EXPECT_EQ(message,
              QStringLiteral("The Plug-in \"Deck Pad\" requires version 2.1.0 or later of Quendal.  "
                             "Please visit quendal.example.org to download a newer version of Quendal."));
}

// Catches a mistyped character (a curly quote, a non-breaking space, three full stops
// turned into an ellipsis by an editor) anywhere in the table.
TEST(ModLocalisation, DefaultsUseOnlyTheAllowedCharacters) {
    // Names of the texts that may contain line feeds. A new text with line feeds has to be added
    // here or the loop below rejects it.
    const QSet<QString> crLfTexts = {QStringLiteral("Text_Assistant_OutputSetup_MonoThruExplanation")};
    for (const TextEntry& entry : AllTexts()) {
        const QString name = QLatin1StringView(entry.name);
        const QString text = entry.accessor();
        // Output, library column and source texts are plain one-line ASCII.
        const bool plainAscii = name.startsWith(u"Text_Out_") || name.startsWith(u"Text_iTunesField") ||
                                name.startsWith(u"Text_iTunesSourceName_");
        for (qsizetype i = 0; i < text.size(); ++i) {
            // Tests single UTF-16 units, so a character outside the basic plane, such as an emoji,
            // fails as two surrogates.
            const char16_t c = text.at(i).unicode();
            const bool printable = c >= 0x20 && c < 0x7f;
            // Comes first so that the one-line texts are refused line feeds, carriage returns,
            // ellipses and bullets alike.
            if (plainAscii) {
                EXPECT_TRUE(printable) << entry.name;
            } else if (c == u'\n') {
                EXPECT_TRUE(crLfTexts.contains(name)) << entry.name;
                // A line feed counts only as the second half of a pair. The test for i > 0 keeps a
                // text that starts with one from reading before its beginning. A carriage return
                // on its own is accepted by the branch below.
                EXPECT_TRUE(i > 0 && text.at(i - 1) == u'\r') << entry.name;
            } else {
                EXPECT_TRUE(printable || c == u'\r' || c == u'\u2026' || c == u'\u2022') << entry.name;
            }
        }
        // An empty text passes through the loop without a single check, so it needs this one.
        EXPECT_FALSE(text.isEmpty()) << entry.name;
    }
    EXPECT_TRUE(ModLocalisation::Text_Assistant_OutputSetup_MonoThruExplanation().contains(u"\r\n"));
}

TEST(ModLocalisation, LookupReturnsTheDefaultForAnUntranslatedKey) {
    const QString aac = QStringLiteral("Protected AAC audio file");
    EXPECT_EQ(ModLocalisation::Lookup("ModLibraryColumns.kLibraryKind_ProtectedAACAudioFile", aac), aac);
    // The default comes from the caller, not from the table: even for a key of the table, Lookup
    // hands back whatever it was given.
    EXPECT_EQ(ModLocalisation::Lookup("ModLocalisation.Text_OK", QStringLiteral("anything")),
              QStringLiteral("anything"));
}

TEST(ModLocalisation, ATranslationOfOneKeyLeavesEveryOtherTextOnItsDefault) {
    // de_DE finds quendal_de.qm: the best match among the locale's languages.
    const InstalledTranslator german = InstallFixture("de_DE");
    // Without this the loop below would prove nothing, since with no translator every text is on
    // its default anyway.
    ASSERT_NE(german, nullptr);
    for (const TextEntry& entry : AllTexts()) {
        // The one table text expected in German; its translation is checked after the loop.
        if (QLatin1StringView(entry.name) == QLatin1StringView("Text_Prefs_AutoGain"))
            continue;
        EXPECT_EQ(entry.accessor().toUtf8(), QByteArray(entry.englishDefaultUtf8)) << entry.name;
    }
    EXPECT_EQ(ModLocalisation::Text_Prefs_AutoGain(), QStringLiteral(u"Automatische Verst\u00e4rkung"));
    // Shares the English default "AutoGain" with the text above but has its own key, so the German
    // wording must not reach it.
    EXPECT_EQ(ModLocalisation::Text_iTunesFieldColHead_AutoGain(), QStringLiteral("AutoGain"));
}

TEST(ModLocalisation, TranslationsAreReturnedExactlyAsStored) {
    const InstalledTranslator french = InstallFixture("fr");
    ASSERT_NE(french, nullptr);
    // The leading spaces and the trailing line break and space must survive, which shows that
    // nothing is trimmed or normalised on the way.
    EXPECT_EQ(ModLocalisation::Text_Assistant_OutputDevices_DeviceName(),
              QStringLiteral(u"  Nom du p\u00e9riph\u00e9rique\r\n "));
    EXPECT_EQ(ModLocalisation::Text_Assistant_OutputDevices_Channels(), QStringLiteral("Channels"));
    // Qt's translation files cannot hold an empty text (the compiled entry reads as missing),
    // so an empty stored translation gives the English default.
    EXPECT_EQ(ModLocalisation::Text_Out_MultiThruUsedIfBullet2(),
              QStringLiteral("You want to use an external mixer"));
    EXPECT_EQ(ModLocalisation::Text_Out_MonoThruUsedIfBullet2(),
              QStringLiteral("You want to use an external mixer"));
    // The same English default under two keys is translated separately.
    EXPECT_EQ(ModLocalisation::Text_Out_MonoMixer3(),
              QStringLiteral(u"En g\u00e9n\u00e9ral, la sortie int\u00e9gr\u00e9e."));
    EXPECT_EQ(ModLocalisation::Text_Out_MonoThru2(),
              QStringLiteral("Typically, this output will be your computer's built-in sound device."));
    // Keys from outside the table go through Lookup with their own prefix. The first is translated
    // in the French fixture; the second falls back to the default passed in.
    EXPECT_EQ(ModLocalisation::Lookup("ModLibraryColumns.kLibraryKind_ProtectedAACAudioFile",
                                      QStringLiteral("Protected AAC audio file")),
              QStringLiteral(u"Fichier audio AAC prot\u00e9g\u00e9"));
    EXPECT_EQ(ModLocalisation::Lookup("ModLibraryColumns.kLibraryKind_ProtectedMPEG4VideoFile",
                                      QStringLiteral("Protected MPEG-4 video file")),
              QStringLiteral("Protected MPEG-4 video file"));
}

TEST(ModLocalisation, RemovingTheTranslationRestoresTheDefaults) {
    {
        // The inner block ends the translator's life before the final check, because its
        // destructor is what removes the translation.
        const InstalledTranslator german = InstallFixture("de");
        ASSERT_NE(german, nullptr);
        // Proves that the translation was in effect, as otherwise the check after the block would
        // pass without any removal having worked.
        ASSERT_NE(ModLocalisation::Text_Prefs_AutoGain(), QStringLiteral("AutoGain"));
    }
    // No caching: the next call asks again.
    EXPECT_EQ(ModLocalisation::Text_Prefs_AutoGain(), QStringLiteral("AutoGain"));
}

TEST(ModLocalisation, NoTranslationIsInstalledForALanguageWithoutAFile) {
    // Two ways to find nothing: a language without a file in an existing directory, then a
    // language that has a file but is sought in a missing directory. The last check confirms that
    // texts are still on their defaults.
    EXPECT_EQ(
        ModLocalisation::InstallTranslation(QLocale(QStringLiteral("ja_JP")), QUENDAL_TEST_TRANSLATIONS_DIR),
        nullptr);
    EXPECT_EQ(ModLocalisation::InstallTranslation(QLocale(QStringLiteral("de")),
                                                  QStringLiteral(QUENDAL_TEST_TRANSLATIONS_DIR "/missing")),
              nullptr);
    EXPECT_EQ(ModLocalisation::Text_Prefs_AutoGain(), QStringLiteral("AutoGain"));
}

// A translator that answers every key with a mark of the key itself shows that each
// accessor asks for its own key and nothing else.
class EchoTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        // For Text_OK the answer is "[Quendal|ModLocalisation.Text_OK]". Passing both values to
        // one arg call fills the places together, so a percent sign in the first could not be
        // taken for a place marker.
        return QStringLiteral("[%1|%2]").arg(QLatin1StringView(context), QLatin1StringView(sourceText));
    }
    // A QTranslator with no file loaded calls itself empty, and installTranslator returns false
    // for such a one, which would stop the test below at its assertion.
    bool isEmpty() const override { return false; }
};

TEST(ModLocalisation, EveryAccessorAsksForItsOwnKey) {
    EchoTranslator echo;
    // The application keeps only a pointer to this local object, so it must be removed before the
    // function ends. The checks in between are EXPECTs, which do not leave the function on
    // failure, so the removal is still reached.
    ASSERT_TRUE(QCoreApplication::installTranslator(&echo));
    for (const TextEntry& entry : AllTexts())
        EXPECT_EQ(entry.accessor(), QStringLiteral("[Quendal|%1]").arg(KeyOf(entry))) << entry.name;
    QCoreApplication::removeTranslator(&echo);
}

} // namespace
