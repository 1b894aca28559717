#pragma once

#include <string>
#include <string_view>
#include <vector>

// Languages as gettext names them, read the same way by both halves of
// os::UserLanguages.

// The language of a locale's name: "ru" of "ru_RU.UTF-8@euro", "C" of "C".
std::string LanguageOfLocale(std::string_view locale);

// The languages of a list such as LANGUAGE's ("de:ru_RU.UTF-8"), in its
// order, after those in `languages`: an empty entry names none, and the
// untranslated C and POSIX locales are "en".
void AppendLanguagesOf(std::string_view list, std::vector<std::string>& languages);
