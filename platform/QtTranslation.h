// Qt's own texts (the standard buttons of message boxes and file dialogs) in the language in use.
#pragma once
#include <string>

#include <QLocale>

namespace tessel::platform {

// The locale of a language file's name: the language's own name ("Deutsch", "Italiano") or its
// English name ("German"), letter case aside. QLocale::c() when no language has that name.
QLocale LocaleOfLanguage(const std::string& languageName);

// Puts Qt's own translation for `languageName` in place of the one in use, from the folder where
// Qt keeps its translations. English, a name that is no known language, or a language for which
// Qt has no translation leave Qt's English texts. True when a translation is in use.
bool UseQtTranslation(const std::string& languageName);

}  // namespace tessel::platform
