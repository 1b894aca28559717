/*
 * Reduces locale names to their language part and splits colon-separated lists into such names,
 * keeping duplicates.
 */
#include "text/Languages.h"

std::string LanguageOfLocale(std::string_view locale) {
    return std::string(locale.substr(0, locale.find_first_of("_.@")));
}

void AppendLanguagesOf(std::string_view list, std::vector<std::string>& languages) {
    for (std::string_view rest = list; !rest.empty();) {
        const std::size_t colon = rest.find(':');
        if (const std::string wanted = LanguageOfLocale(rest.substr(0, colon)); !wanted.empty())
            languages.push_back(wanted == "C" || wanted == "POSIX" ? "en" : wanted);
        // Without a colon the rest must become empty: npos + 1 wraps to 0 and would repeat the
        // entry forever.
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
}
