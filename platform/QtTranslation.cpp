// Qt's own texts (the standard buttons of message boxes and file dialogs) in the language in use.
#include "platform/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include "platform/QtText.h"

namespace tessel::platform {

QLocale LocaleOfLanguage(const std::string& languageName) {
    const QString name = Q(languageName).trimmed();
    if (name.isEmpty()) return QLocale::c();
    for (int l = QLocale::C + 1; l <= QLocale::LastLanguage; ++l) {
        const auto language = static_cast<QLocale::Language>(l);
        const QLocale locale(language);
        if (locale.language() != language) continue;  // no locale data for it
        if (name.compare(locale.nativeLanguageName(), Qt::CaseInsensitive) == 0 ||
            name.compare(QLocale::languageToString(language), Qt::CaseInsensitive) == 0)
            return locale;
    }
    return QLocale::c();
}

bool UseQtTranslation(const std::string& languageName) {
    // One translation at a time, owned by the application object so it goes with it.
    static QPointer<QTranslator> current;
    if (current) {
        QCoreApplication::removeTranslator(current);
        delete current;
    }
    const QLocale locale = LocaleOfLanguage(languageName);
    if (locale.language() == QLocale::C || locale.language() == QLocale::English) return false;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    current = translator;
    return true;
}

}  // namespace tessel::platform
