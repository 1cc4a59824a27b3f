#include "ProgramTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

#include "presentation/Translations.h"
#include "settings/Settings.h"

namespace calvora {

QString ChosenTranslationLocale(const QString &userDataFolder)
{
    // As the window applies the captions: only a language that the page lists.
    const QString chosen = SelectedLanguageEntry(ListLanguages(userDataFolder), ReadSettings(userDataFolder).languageFile);
    if (chosen == QLatin1String(kDefaultLanguageEntry))
        return {};
    const LanguageLoad load = LoadLanguage(chosen, userDataFolder);
    return load.warning.isEmpty() ? load.locale : QString();
}

ProgramTranslations::ProgramTranslations(const QString &locale)
{
    if (locale.isEmpty())
        return;
    auto own = std::make_unique<QTranslator>();
    if (!own->load(QStringLiteral(":/i18n/calvora_%1.qm").arg(locale)))
        return;
    QCoreApplication::installTranslator(own.get());
    translators_.push_back(std::move(own));
    // Qt's own texts are optional: without Debian's Qt translations the standard
    // buttons stay English.
    auto qt = std::make_unique<QTranslator>();
    if (qt->load(QStringLiteral("qtbase_%1").arg(locale), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt.get());
        translators_.push_back(std::move(qt));
    }
}

ProgramTranslations::~ProgramTranslations()
{
    for (const auto &t : translators_)
        QCoreApplication::removeTranslator(t.get());
}

}  // namespace calvora
