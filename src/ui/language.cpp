/*
 * Picks the interface language at startup and installs the matching translators. A single
 * function-local record holds the installed language and owns both translators, so each install
 * first removes and frees the previous ones. For English it loads the program's own translation;
 * for Japanese it loads only the toolkit's Japanese texts.
 */
#include "language.h"

#include <memory>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QSettings>
#include <QTranslator>

#include "captionfit.h"

namespace ui {

namespace {

// `startupLanguage` reads and writes the remembered choice under this same key.
const QString kSettingsKey = QStringLiteral("interface/language");

struct Installed
{
    Language language = Language::Japanese;
    std::unique_ptr<QTranslator> ours;
    std::unique_ptr<QTranslator> toolkit;
};

Installed &installed()
{
    static Installed state;
    return state;
}

/// A translator loaded from `file` in `folder`, or nullptr when there is none to load.
std::unique_ptr<QTranslator> loaded(const QString &file, const QString &folder)
{
    auto translator = std::make_unique<QTranslator>();
    // A translator that fails to load is never installed, and nullptr is returned in its place.
    if (!translator->load(file, folder)) {
        return nullptr;
    }
    QCoreApplication::installTranslator(translator.get());
    return translator;
}

} // namespace

std::optional<Language> languageNamed(const QString &name)
{
    // " EN " gives English; "english" or an empty text gives nothing.
    const QString trimmed = name.trimmed().toLower();
    if (trimmed == QLatin1String("ja")) {
        return Language::Japanese;
    }
    if (trimmed == QLatin1String("en")) {
        return Language::English;
    }
    return std::nullopt;
}

QString languageName(Language language)
{
    return language == Language::English ? QStringLiteral("en") : QStringLiteral("ja");
}

Language startupLanguage(const QString &option, const QString &environment, QSettings &settings)
{
    if (const std::optional<Language> chosen = languageNamed(option)) {
        // Only a command-line choice is stored, and `sync` writes it out at once.
        settings.setValue(kSettingsKey, languageName(*chosen));
        settings.sync();
        return *chosen;
    }
    if (const std::optional<Language> session = languageNamed(environment)) {
        return *session;
    }
    // A missing or unknown stored value falls back to Japanese.
    return languageNamed(settings.value(kSettingsKey).toString()).value_or(Language::Japanese);
}

void installLanguage(Language language)
{
    Installed &state = installed();
    // Translators are removed from the application before `reset` frees them, so the application
    // never holds a freed one.
    for (const std::unique_ptr<QTranslator> *translator : {&state.ours, &state.toolkit}) {
        if (*translator) {
            QCoreApplication::removeTranslator(translator->get());
        }
    }
    state.ours.reset();
    state.toolkit.reset();
    state.language = language;
    // Captions count as translated for every language except Japanese, the language the texts are
    // written in.
    widgets::setCaptionsTranslated(language != Language::Japanese);
    const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (language == Language::English) {
        state.ours = loaded(QStringLiteral("kestrane_en"), QStringLiteral(":/i18n"));
        // The toolkit's texts are English without a translation.
    } else {
        state.toolkit = loaded(QStringLiteral("qtbase_ja"), qtFolder);
    }
}

Language currentLanguage()
{
    return installed().language;
}

} // namespace ui
