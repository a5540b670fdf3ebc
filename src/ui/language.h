#pragma once

#include <optional>

#include <QString>

class QSettings;

namespace ui {

/// The interface's language. Japanese, in which the texts are written, unless the user chooses
/// English; the system locale never chooses.
enum class Language
{
    Japanese,
    English,
};

/// The language of a name as the command line and the environment give it: "ja" or "en" (any
/// letter case, surrounding blanks ignored); nothing for any other text.
std::optional<Language> languageNamed(const QString &name);

/// "ja" or "en".
QString languageName(Language language);

/// The language of this start: `--lang` (`option`, empty when not given) first, then the
/// environment variable KESTRANE_LANG (`environment`), then the choice kept in `settings` by an
/// earlier `--lang`, else Japanese. A `--lang` choice is kept in `settings` for the next start;
/// the environment variable is for its own session and is not kept. A name that is neither
/// "ja" nor "en" is passed over (the command line refuses it before this is called).
Language startupLanguage(const QString &option, const QString &environment, QSettings &settings);

/// Makes `language` the language of every window and dialog opened afterwards: our English
/// translation (built into the program) for English, and the toolkit's own texts (buttons of
/// the message boxes, the save dialog) in the same language. Call once, before any window is
/// built; calling it again replaces the earlier choice.
void installLanguage(Language language);

/// The language installed last (Japanese before any call).
Language currentLanguage();

} // namespace ui
