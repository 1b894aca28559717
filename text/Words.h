#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// The languages the program's words are written in: the window's messages
// are the film file's own, and the film tool speaks the user's language
// where it is one of these, English otherwise.
enum class TLanguage { English, Russian };

// The pattern with the values in place of "{0}", "{1}" ...; "{1|file|files}"
// is the word that goes with the number in value 1, in the language's
// plural forms (English: one, other; Russian: one, few, many), and the last
// form given stands for any left out. A value not given is empty.
std::string FillIn(std::string_view pattern, TLanguage language,
                   std::initializer_list<std::string_view> values);
