#include "text/Words.h"

#include <cstddef>
#include <cstdint>

namespace {

// Which of the language's plural forms goes with the number, as gettext's
// rules for the two languages have it; a negative number as its magnitude.
std::size_t PluralForm(TLanguage language, std::string_view number) {
    // Past 10^17 only the last two digits count, and that it is not one.
    constexpr std::uint64_t kLarge = 100000000000000000;
    std::uint64_t n = 0;
    for (const char c : number) {
        if (c >= '0' && c <= '9')
            n = n * 10 + static_cast<std::uint64_t>(c - '0');
        if (n >= kLarge)
            n = kLarge + n % 100;
    }
    if (language == TLanguage::English)
        return n == 1 ? 0 : 1;
    if (n % 10 == 1 && n % 100 != 11)
        return 0;
    if (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14))
        return 1;
    return 2;
}

} // namespace

std::string FillIn(std::string_view pattern, TLanguage language,
                   std::initializer_list<std::string_view> values) {
    std::string said;
    said.reserve(pattern.size() + 64);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 1] >= '0' &&
            pattern[i + 1] <= '9') {
            const auto index = static_cast<std::size_t>(pattern[i + 1] - '0');
            const std::string_view value = index < values.size() ? values.begin()[index] : "";
            if (pattern[i + 2] == '}') {
                said += value;
                i += 2;
                continue;
            }
            const std::size_t end = pattern.find('}', i);
            if (pattern[i + 2] == '|' && end != std::string_view::npos) {
                // The forms between the bars; the last one stands for any
                // that are left out.
                std::string_view forms = pattern.substr(i + 3, end - i - 3);
                for (std::size_t form = PluralForm(language, value); form > 0; --form) {
                    const std::size_t bar = forms.find('|');
                    if (bar == std::string_view::npos)
                        break;
                    forms = forms.substr(bar + 1);
                }
                said += forms.substr(0, forms.find('|'));
                i = end;
                continue;
            }
        }
        said += pattern[i];
    }
    return said;
}
