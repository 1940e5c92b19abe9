#pragma once
// The interface languages: the language table, the default language of the system, and the rule
// that turns a requested language into the one that is loaded. The application object
// (ZenfaApplication.h) keeps the language state and loads the translation files.
//
// Language codes are two lower-case letters of the program's own choosing: Japanese is "jp" and
// simplified Chinese "cn", not the ISO codes.

#include <QString>
#include <QStringList>

#include <cstddef>

namespace Zenfa {

struct LanguageEntry {
    const char* code;
    const char* displayName; // UTF-8
};

// The languages the interface knows, in the order the language box lists them.
extern const LanguageEntry kLanguageTable[];
extern const std::size_t kLanguageCount;

// The languages that may be chosen unless a forced language or a language list narrows them.
QString defaultAvailableLanguages();

// The system's preferred language as a code: the first entry of LANGUAGE, else LC_MESSAGES,
// else LANG (the first of them that is set and not empty). An entry written like "de", "de_DE",
// "de.UTF-8" or "de_DE.UTF-8@euro" gives its language, in the program's code where that differs
// from the system's ("ja" is "jp", "zh" of simplified Chinese is "cn"); when the entry has another
// form the code found by the last call that matched is returned ("en" before any match).
QString systemLanguageCode();

// The code a request resolves to, given the forced language and the available-languages text:
// the forced language wins; an old numeric setting (one digit) names a language; "sp" is "es";
// a code that does not occur in the available text is "en".
QString resolveLanguageCode(const QString& requested, const QString& forced, const QString& available);

// The names of the three translation files of a language: the toolkit's file names (looked up in
// the toolkit's translations folder, the first present is loaded) and the resource paths of the
// library's and the product's. The toolkit names its files after its own locale names, so where a
// program code is not one of them ("jp", "pt", "cn") the toolkit's names follow the program's.
QStringList toolkitTranslationFiles(const QString& code);
QString libraryTranslationPath(const QString& code);
QString productTranslationPath(const QString& productName, const QString& code);

} // namespace Zenfa
