/*
 * Builds two lists of UTF-8 texts for tests: ones shaped like numbers, dates, times, truth values
 * or formulas, and plain film titles. The texts start as UTF-16 literals, which Each() splits at
 * "|"; nested loops then join the pieces with signs, separators and letter cases. Every result
 * goes through one TTexts per list, which drops repeats and converts to UTF-8, so the loops may
 * make the same text twice. Taken() comes last, as it hands the gathered texts over.
 */
#include "tests/films/ValueShapedTexts.h"

#include "text/Utf8.h"

#include <set>
#include <string_view>

namespace {

// The texts of a list written one after another, each ended by "|".
std::vector<std::u16string> Each(std::u16string_view list) {
    // Only what stands before a "|" is taken, so a last text without its "|" would be lost. A "|"
    // at the very start gives an empty text: "|+|" becomes "" and "+".
    std::vector<std::u16string> texts;
    for (std::size_t end = list.find(u'|'); end != std::u16string_view::npos;
         end = list.find(u'|')) {
        texts.emplace_back(list.substr(0, end));
        // The "|" goes with the text before it; left in place, it would be found again at once and
        // the loop would add empty texts without end.
        list.remove_prefix(end + 1);
    }
    return texts;
}

// Texts in the order they were added, each once.
class TTexts {
public:
    // Repeats are told apart in UTF-16, before conversion, and by exact text: "1 2" with one space
    // and with two are different texts.
    void Add(const std::u16string& text) {
        if (seen_.insert(text).second)
            texts_.push_back(ToUtf8(text));
    }
    void Add(const std::vector<std::u16string>& texts) {
        for (const std::u16string& text : texts)
            Add(text);
    }
    // Moves the texts out but leaves seen_ filled, so a text added afterwards would be dropped if
    // it had been added before. Call it once, when all is added.
    std::vector<std::string> Taken() { return std::move(texts_); }

private:
    std::set<std::u16string> seen_;
    std::vector<std::string> texts_;
};

char16_t Upper(char16_t c) {
    // In both alphabets a small letter stands 0x20 above its capital in Unicode. The letter ё lies
    // outside the range а to я, at another distance, and so is handled apart.
    if ((c >= u'a' && c <= u'z') || (c >= u'а' && c <= u'я'))
        return static_cast<char16_t>(c - 0x20);
    return c == u'ё' ? u'Ё' : c;
}

char16_t Lower(char16_t c) {
    if ((c >= u'A' && c <= u'Z') || (c >= u'А' && c <= u'Я'))
        return static_cast<char16_t>(c + 0x20);
    return c == u'Ё' ? u'ё' : c;
}

// A word as it is written, in lower case, capitalised and in capitals.
std::vector<std::u16string> Cases(std::u16string_view word) {
    std::u16string lower, capitalised, upper;
    for (const char16_t c : word) {
        lower += Lower(c);
        upper += Upper(c);
        // The string is still empty only for the first letter, so that one alone becomes a
        // capital: "ИСТИНА" gives "Истина".
        capitalised += capitalised.empty() ? Upper(c) : Lower(c);
    }
    return {lower, capitalised, upper};
}

// Whole, shortened, and in the cases a date names them.
constexpr std::u16string_view kMonths =
    u"January|February|March|April|May|June|July|August|September|October|November|December|"
    u"Jan|Feb|Mar|Apr|Jun|Jul|Aug|Sep|Sept|Oct|Nov|Dec|"
    u"январь|февраль|март|апрель|май|июнь|июль|август|сентябрь|октябрь|ноябрь|декабрь|"
    u"января|февраля|марта|апреля|мая|июня|июля|августа|сентября|октября|ноября|декабря|"
    u"январе|мае|июне|янв|фев|февр|мар|апр|июн|июл|авг|сен|сент|окт|ноя|нояб|дек|";

constexpr std::u16string_view kWeekdays =
    u"Sunday|Monday|Tuesday|Wednesday|Thursday|Friday|Saturday|"
    u"Sun|Mon|Tue|Tues|Wed|Thu|Thur|Thurs|Fri|Sat|"
    u"воскресенье|понедельник|вторник|среда|четверг|пятница|суббота|вс|пн|вт|ср|чт|пт|сб|"
    u"среду|пятницу|субботу|";

void Numbers(TTexts& texts) {
    texts.Add(Each(u"0|7|007|1970|1234567|12345678901234567890|"));
    // The first sign is empty, which gives the bare numbers as well. An opening bracket is closed
    // after the number: "(" and "5" make "(5)".
    for (const std::u16string& sign : Each(u"|+|-|(|"))
        for (const std::u16string& number :
             Each(u"5|3.14|3,14|1,000|1 000|1\u00A0000|1.000|1'000|1,000.5|1.000,5|1 000,5|"
                  u".5|,5|5.|5,|"))
            texts.Add(sign + number + (sign == u"(" ? u")" : u""));
    // Exponents, percentages, sums of money, fractions.
    texts.Add(
        Each(u"1E6|1e6|1e-6|1E+06|1,5E+3|1.5E+3|2.5e3|1E|E5|1 E6|"
             u"50%|50 %|5,5%|5.5%|%50|-5%|"
             u"$5|5$|$ 5|€5|5 €|5€|5 ₽|₽5|5 руб.|5 руб|5р.|5 р.|5р|£5|¥5|"
             u"USD 5|5 USD|5 RUB|-$5|($5)|$1,000.50|1 000,50 ₽|1 000,50 руб.|"
             u"1/2|1 1/2|3/4|10/3|0 1/2|"));
}

void Times(TTexts& texts) {
    // Some of these run past the clock, such as "25:00", "100:00" and "10:60".
    texts.Add(Each(u"10:30|10:30:15|10:30 PM|10:30PM|10 PM|10PM|10 pm|10:30 am|10:30 a|10:30 p|"
                   u"10:30 AM|10:30:15.5|10:30:15,5|25:00|100:00|10h30|0:00|12:00:00 AM|"
                   u"10.30|10:30:|10:60|04:00Z|04:00:00+03:00|"));
}

// 22 June 1941 in every order of its parts, with every separator.
void NumberedDates(TTexts& texts) {
    // Each letter of an order stands for a part: "DMY" with "." and the month "6" gives
    // "22.6.1941". Orders without a year come out the same for both years, so "22.6" is made twice
    // and kept once.
    for (const std::u16string& order : Each(u"DMY|MDY|YMD|DM|MD|YM|MY|"))
        for (const std::u16string& separator : Each(u".|/|-| |. |, |"))
            for (const std::u16string& year : Each(u"1941|41|"))
                for (const std::u16string& month : Each(u"6|06|")) {
                    std::u16string text;
                    for (const char16_t part : order) {
                        // The separator goes before each part but the first, so none is left at
                        // the end.
                        if (!text.empty())
                            text += separator;
                        text += part == u'D' ? u"22" : part == u'M' ? month : year;
                    }
                    texts.Add(text);
                }
    // Shapes the loops above can't give: a separator at the end, other days, a time or a word
    // after the date, and days or months that don't exist, as in "31.02.2000" and "3.13".
    texts.Add(Each(u"22.06.|22.6.|6/22/|1.1|1.1.|12.5.2000|2000-1-1|3.12|3.13|31.02.2000|"
                   u"2000/06/22|22.06.1941 г.|22.06.1941г.|1941 г.|1941г.|1941 год|1941 года|"
                   u"22.06.1941 04:00|6/22/1941 4:00 AM|22.06.1941 4:00|"));
}

void NamedDates(TTexts& texts) {
    for (const std::u16string& month : Each(kMonths))
        for (const std::u16string& name : Cases(month)) {
            std::vector<std::u16string> names = {name};
            // Names of up to four letters also get a point, as shortened ones are written: "Sept"
            // gives "Sept." too. The length alone decides, so whole names such as "May" and "июнь"
            // get one as well. Each Cyrillic letter counts as one here, being one UTF-16 unit.
            if (month.size() <= 4)
                names.push_back(name + u".");
            for (const std::u16string& m : names)
                texts.Add({m, u"22 " + m, m + u" 22", m + u" 1941", u"22 " + m + u" 1941",
                           m + u" 22, 1941", u"22-" + m + u"-1941", u"22-" + m, m + u"-41",
                           m + u" 22 1941", u"22 " + m + u" 1941 г.", u"1941 " + m + u" 22"});
        }
}

void Weekdays(TTexts& texts) {
    // Each name gives 29 texts: itself, then 14 dates or times, each once after a comma and once
    // after a space alone.
    for (const std::u16string& weekday : Each(kWeekdays))
        for (const std::u16string& name : Cases(weekday)) {
            texts.Add(name);
            for (const std::u16string& date :
                 Each(u"22 июня|June 22|October 13|13 октября|22 June|22.06.1941|6/22/1941|"
                      u"1941-06-22|22.06|6/22|22 июня 1941 г.|22|10:30|22 июня 1941|")) {
                texts.Add(name + u", " + date);
                texts.Add(name + u" " + date);
            }
        }
}

void IsoDates(TTexts& texts) {
    // The same day is also given by its week and by its number in the year: 22 June 1941 fell in
    // week 25 and was day 173, 151 days from January to May and 22 more.
    texts.Add(Each(u"1941-06-22T04:00|1941-06-22T04:00:00|1941-06-22T04:00:00Z|"
                   u"1941-06-22T04:00:00+03:00|1941-06-22T04:00+0300|1941-06-22T04:00:00-05:00|"
                   u"1941-06-22T04:00:00.000|1941-06-22T04:00:00,5|1941-06-22t04:00|"
                   u"1941-06-22T04|1941-06-22T|T04:00|1941-06-22Z|1941-06-22 04:00|"
                   u"1941-W25|1941-173|19410622|19410622T040000|"
                   u"1941-06-22T04:00:00 UTC|1941-06-22 04:00 GMT|"));
}

void Others(TTexts& texts) {
    // Ordinals.
    texts.Add(Each(u"1st|2nd|3rd|4th|22nd|13th|21st|11th|1ST|June 22nd|22nd June|22nd of June|"
                   u"1st June 1941|1-й|22-е|22-го|22-го июня|"));
    // Truth values, and words like them.
    for (const std::u16string& truth : Each(u"TRUE|FALSE|ИСТИНА|ЛОЖЬ|"))
        for (const std::u16string& word : Cases(truth))
            texts.Add({word, u" " + word, word + u" "});
    texts.Add(Each(u"ДА|НЕТ|YES|NO|1=1|"));
    // Formulas, and what starts as one.
    texts.Add(Each(u"=1+1|+1|-1|@SUM(1)| =1+1|=A1|+Плюс|-Минус|@x|=|+|-|@| +1| -1|\t1|\t=1+1|"));
    // Marks of their own.
    texts.Add(Each(u"'|'007|''007|'9/11|'=1+1|''=1+1|'Sunday, June 22|'abc|"));
    texts.Add(Each(u"XII|IV|Q1|1Q|0x1F|1h|1d|1k|1K|1M|#1|№1|1°|1/2/3/4|1.2.3.4|1,2,3|1-2-3|"
                   u"1..2|1 2|1  2|12 34 56|(1)(2)|1:2:3:4|1/0|0/0|A1|T2|E5|P1|"));
}

} // namespace

// The order of these calls is the order of the result; a text that two groups make stays where the
// first put it.
std::vector<std::string> ValueShapedTexts() {
    TTexts texts;
    Numbers(texts);
    Times(texts);
    NumberedDates(texts);
    NamedDates(texts);
    Weekdays(texts);
    IsoDates(texts);
    Others(texts);
    return texts.Taken();
}

// Some of these titles, such as "May", "Q1" and "Вторник", are in ValueShapedTexts() too, so the
// two lists can't be taken as having nothing in common.
std::vector<std::string> OrdinaryTitles() {
    TTexts texts;
    texts.Add(Each(u"12 Angry Men|2001: A Space Odyssey|3:10 to Yuma|9 1/2 Weeks|8½|"
                   u"Терминатор 2|Friday the 13th|28 Days Later|Se7en|Apollo 13|Ocean's 11|"
                   u"Т-34|Q1|XII|May|Sunday|Июнь|Вторник|True Lies|17 мгновений весны|"
                   u"9 рота|Июльский дождь|Ёжик в тумане|Москва 2017|1+1 (Неприкасаемые)|"
                   u"Сентябрь 1941-го|Июнь 41-го|Пятница, 13-е|Four Weddings|Summer of '42|"
                   u"The 39 Steps|Sunday Bloody Sunday|5 вечеров|Май 1945. Победа|"));
    return texts.Taken();
}
