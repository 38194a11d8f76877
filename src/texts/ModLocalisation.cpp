#include "texts/ModLocalisation.h"

#include <QCoreApplication>
#include <QLatin1StringView>
#include <QLocale>
#include <QTranslator>

namespace ModLocalisation {

namespace {
// Every key lives in this one context of the translation files, so that a key is the whole
// of what identifies a text ("ModLocalisation.Text_OK", "ModLibraryColumns.kLibraryKind_...").
constexpr char kTranslationContext[] = "Quendal";
} // namespace

QString Lookup(const char* key, const QString& englishDefault) {
    // Qt hands the source text (here the key) back when no translator holds it.
    QString translated = QCoreApplication::translate(kTranslationContext, key);
    if (translated == QLatin1StringView(key))
        return englishDefault;
    return translated;
}

QTranslator* InstallTranslation(const QLocale& locale, const QString& folder) {
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(locale, QStringLiteral("quendal"), QStringLiteral("_"), folder) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}

#define QUENDAL_TEXT(name, englishDefault)                                                                   \
    QString name() {                                                                                         \
        return Lookup("ModLocalisation." #name, QStringLiteral(englishDefault));                             \
    }
#include "texts/ModLocalisationTable.inc"
#undef QUENDAL_TEXT

} // namespace ModLocalisation
