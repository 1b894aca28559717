#include "ValueShapedTexts.h"

#include "text/Utf8.h"

#include <initializer_list>
#include <set>
#include <string_view>

namespace {

using TWords = std::initializer_list<std::u16string_view>;

// Texts in the order they were added, each once.
class TTexts {
public:
    void Add(const std::u16string& text) {
        if (seen_.insert(text).second)
            texts_.push_back(ToUtf8(text));
    }
    void Add(TWords texts) {
        for (const std::u16string_view text : texts)
            Add(std::u16string(text));
    }
    std::vector<std::string> Taken() { return std::move(texts_); }

private:
    std::set<std::u16string> seen_;
    std::vector<std::string> texts_;
};

char16_t Upper(char16_t c) {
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
        capitalised += capitalised.empty() ? Upper(c) : Lower(c);
    }
    return {lower, capitalised, upper};
}

std::u16string operator+(std::u16string_view a, std::u16string_view b) {
    std::u16string text(a);
    text += b;
    return text;
}

constexpr TWords kMonths = {
    u"January", u"February",  u"March",    u"April",    u"May",      u"June",    u"July",
    u"August",  u"September", u"October",  u"November", u"December", u"Jan",     u"Feb",
    u"Mar",     u"Apr",       u"Jun",      u"Jul",      u"Aug",      u"Sep",     u"Sept",
    u"Oct",     u"Nov",       u"Dec",      u"январь",   u"февраль",  u"март",    u"апрель",
    u"май",     u"июнь",      u"июль",     u"август",   u"сентябрь", u"октябрь", u"ноябрь",
    u"декабрь", u"января",    u"февраля",  u"марта",    u"апреля",   u"мая",     u"июня",
    u"июля",    u"августа",   u"сентября", u"октября",  u"ноября",   u"декабря", u"январе",
    u"мае",     u"июне",      u"янв",      u"фев",      u"февр",     u"мар",     u"апр",
    u"июн",     u"июл",       u"авг",      u"сен",      u"сент",     u"окт",     u"ноя",
    u"нояб",    u"дек"};

constexpr TWords kWeekdays = {
    u"Sunday",  u"Monday",  u"Tuesday", u"Wednesday",   u"Thursday",    u"Friday",  u"Saturday",
    u"Sun",     u"Mon",     u"Tue",     u"Tues",        u"Wed",         u"Thu",     u"Thur",
    u"Thurs",   u"Fri",     u"Sat",     u"воскресенье", u"понедельник", u"вторник", u"среда",
    u"четверг", u"пятница", u"суббота", u"вс",          u"пн",          u"вт",      u"ср",
    u"чт",      u"пт",      u"сб",      u"среду",       u"пятницу",     u"субботу"};

void Numbers(TTexts& texts) {
    texts.Add({u"0", u"7", u"007", u"1970", u"1234567", u"12345678901234567890"});
    for (const std::u16string_view sign : {u"", u"+", u"-", u"("})
        for (const std::u16string_view number :
             {u"5", u"3.14", u"3,14", u"1,000", u"1 000", u"1\u00A0000", u"1.000", u"1'000",
              u"1,000.5", u"1.000,5", u"1 000,5", u".5", u",5", u"5.", u"5,"})
            texts.Add(sign + number + (sign == u"(" ? u")" : u""));
    texts.Add({u"1E6",       u"1e6",          u"1e-6",
               u"1E+06",     u"1,5E+3",       u"1.5E+3",
               u"2.5e3",     u"1E",           u"E5",
               u"1 E6",      u"50%",          u"50 %",
               u"5,5%",      u"5.5%",         u"%50",
               u"-5%",       u"$5",           u"5$",
               u"$ 5",       u"€5",           u"5 €",
               u"5€",        u"5 ₽",        u"₽5",
               u"5 руб.",    u"5 руб",        u"5р.",
               u"5 р.",      u"5р",           u"£5",
               u"¥5",        u"USD 5",        u"5 USD",
               u"5 RUB",     u"-$5",          u"($5)",
               u"$1,000.50", u"1 000,50 ₽", u"1 000,50 руб.",
               u"1/2",       u"1 1/2",        u"3/4",
               u"10/3",      u"0 1/2"});
}

void Times(TTexts& texts) {
    texts.Add({u"10:30",    u"10:30:15",   u"10:30 PM",      u"10:30PM", u"10 PM",
               u"10PM",     u"10 pm",      u"10:30 am",      u"10:30 a", u"10:30 p",
               u"10:30 AM", u"10:30:15.5", u"10:30:15,5",    u"25:00",   u"100:00",
               u"10h30",    u"0:00",       u"12:00:00 AM",   u"10.30",   u"10:30:",
               u"10:60",    u"04:00Z",     u"04:00:00+03:00"});
}

// 22 June 1941 in every order of its parts, with every separator.
void NumberedDates(TTexts& texts) {
    for (const std::u16string_view order : {u"DMY", u"MDY", u"YMD", u"DM", u"MD", u"YM", u"MY"})
        for (const std::u16string_view separator : {u".", u"/", u"-", u" ", u". ", u", "})
            for (const std::u16string_view year : {u"1941", u"41"})
                for (const std::u16string_view month : {u"6", u"06"}) {
                    std::u16string text;
                    for (const char16_t part : order) {
                        if (!text.empty())
                            text += separator;
                        text += part == u'D' ? u"22" : part == u'M' ? month : year;
                    }
                    texts.Add(text);
                }
    texts.Add({u"22.06.",
               u"22.6.",
               u"6/22/",
               u"1.1",
               u"1.1.",
               u"12.5.2000",
               u"2000-1-1",
               u"3.12",
               u"3.13",
               u"31.02.2000",
               u"2000/06/22",
               u"22.06.1941 г.",
               u"22.06.1941г.",
               u"1941 г.",
               u"1941г.",
               u"1941 год",
               u"1941 года",
               u"22.06.1941 04:00",
               u"6/22/1941 4:00 AM",
               u"22.06.1941 4:00"});
}

void NamedDates(TTexts& texts) {
    for (const std::u16string_view month : kMonths)
        for (const std::u16string& name : Cases(month)) {
            std::vector<std::u16string> names = {name};
            if (month.size() <= 4)
                names.push_back(name + u".");
            for (const std::u16string& m : names)
                texts.Add({m, u"22 " + m, m + u" 22", m + u" 1941", u"22 " + m + u" 1941",
                           m + u" 22, 1941", u"22-" + m + u"-1941", u"22-" + m, m + u"-41",
                           m + u" 22 1941", u"22 " + m + u" 1941 г.", u"1941 " + m + u" 22"});
        }
}

void Weekdays(TTexts& texts) {
    for (const std::u16string_view weekday : kWeekdays)
        for (const std::u16string& name : Cases(weekday)) {
            texts.Add(name);
            for (const std::u16string_view date :
                 {u"22 июня", u"June 22", u"October 13", u"13 октября", u"22 June", u"22.06.1941",
                  u"6/22/1941", u"1941-06-22", u"22.06", u"6/22", u"22 июня 1941 г.", u"22",
                  u"10:30", u"22 июня 1941"}) {
                texts.Add(name + u", " + date);
                texts.Add(name + u" " + date);
            }
        }
}

void IsoDates(TTexts& texts) {
    texts.Add({u"1941-06-22T04:00",
               u"1941-06-22T04:00:00",
               u"1941-06-22T04:00:00Z",
               u"1941-06-22T04:00:00+03:00",
               u"1941-06-22T04:00+0300",
               u"1941-06-22T04:00:00.000",
               u"1941-06-22T04:00:00,5",
               u"1941-06-22 04:00",
               u"1941-06-22t04:00",
               u"1941-06-22T04",
               u"T04:00",
               u"1941-06-22T",
               u"1941-06-22Z",
               u"1941-W25",
               u"1941-173",
               u"19410622",
               u"19410622T040000",
               u"1941-06-22T04:00:00 UTC",
               u"1941-06-22 04:00 GMT",
               u"1941-06-22T04:00:00-05:00"});
}

void Others(TTexts& texts) {
    // Ordinals.
    texts.Add({u"1st", u"2nd", u"3rd", u"4th", u"22nd", u"13th", u"June 22nd", u"22nd June",
               u"22nd of June", u"1-й", u"22-е", u"22-го", u"22-го июня", u"1st June 1941", u"21st",
               u"11th", u"1ST"});
    // Truth values, and words like them.
    for (const std::u16string_view truth : {u"TRUE", u"FALSE", u"ИСТИНА", u"ЛОЖЬ"})
        for (const std::u16string& word : Cases(truth))
            texts.Add({word, u" " + word, word + u" "});
    texts.Add({u"ДА", u"НЕТ", u"YES", u"NO", u"1=1"});
    // Formulas, and what starts as one.
    texts.Add({u"=1+1", u"+1", u"-1", u"@SUM(1)", u" =1+1", u"=A1", u"+Плюс", u"-Минус", u"@x",
               u"=", u"+", u"-", u"@", u" +1", u" -1", u"\t1", u"\t=1+1"});
    // Marks of their own.
    texts.Add(
        {u"'", u"'007", u"''007", u"'9/11", u"'=1+1", u"''=1+1", u"'Sunday, June 22", u"'abc"});
    texts.Add({u"XII",   u"IV",   u"Q1",  u"1Q",   u"0x1F",     u"1h",      u"1d",      u"1k",
               u"1K",    u"1M",   u"#1",  u"№1",   u"1°",       u"1/2/3/4", u"1.2.3.4", u"1,2,3",
               u"1-2-3", u"1..2", u"1 2", u"1  2", u"12 34 56", u"(1)(2)",  u"1:2:3:4", u"1/0",
               u"0/0",   u"A1",   u"T2",  u"E5",   u"P1"});
}

} // namespace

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

std::vector<std::string> OrdinaryTitles() {
    TTexts texts;
    texts.Add({u"12 Angry Men",
               u"2001: A Space Odyssey",
               u"3:10 to Yuma",
               u"9 1/2 Weeks",
               u"8½",
               u"Терминатор 2",
               u"Friday the 13th",
               u"28 Days Later",
               u"Se7en",
               u"Apollo 13",
               u"Ocean's 11",
               u"T2",
               u"Т-34",
               u"A1",
               u"Q1",
               u"XII",
               u"May",
               u"Sunday",
               u"Июнь",
               u"Вторник",
               u"True Lies",
               u"17 мгновений весны",
               u"9 рота",
               u"Июльский дождь",
               u"Ёжик в тумане",
               u"Москва 2017",
               u"1+1 (Неприкасаемые)",
               u"Сентябрь 1941-го",
               u"Пятница, 13-е",
               u"Four Weddings",
               u"Summer of '42",
               u"The 39 Steps",
               u"Sunday Bloody Sunday",
               u"Июнь 41-го",
               u"5 вечеров",
               u"Май 1945. Победа"});
    return texts.Taken();
}
