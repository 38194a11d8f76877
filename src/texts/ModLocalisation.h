#pragma once
// Every user-visible text of the program, one accessor per text. Each call looks its key
// ("ModLocalisation." + the accessor's name) up in the installed translation for the user's
// language and returns the English default, unchanged, when there is none.
#include <QString>

class QLocale;
class QTranslator;

namespace ModLocalisation {

// The translation stored under `key` (ASCII), or `englishDefault` when no installed
// translation holds the key. No caching: every call asks the installed translations afresh.
// Translation files file every key under the context "Quendal". Qt reads an empty
// translation in a .qm file as no translation, so it gives the English default.
QString Lookup(const char* key, const QString& englishDefault);

// Installs <folder>/quendal_<language>.qm for `locale` (the best match of its UI languages,
// e.g. quendal_de_DE.qm, then quendal_de.qm) into the application. Returns the installed
// translator, owned by the application, or nullptr when no file matches or none loads.
QTranslator* InstallTranslation(const QLocale& locale, const QString& folder);

#define QUENDAL_TEXT(name, englishDefault) QString name();
#include "texts/ModLocalisationTable.inc"
#undef QUENDAL_TEXT

} // namespace ModLocalisation
