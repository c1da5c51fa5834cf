#include "common/log/LogSearch.h"
#include "common/log/LogLineStore.h"

#include <QByteArray>
#include <QChar>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>

namespace
{

TEST(LogSearch, MatchesIgnoringCase)
{
    struct Case
    {
        const char* text;
        std::string line;
        bool bMatch;
    };
    const Case cases[] = {
        {"beta one", "the BETA ONE line", true},
        {"Beta One", "bETA oNE", true},             // the whole line
        {"step 12", "[worker] STEP 12 done", true}, // looked up by its space
        {"step 12", "[worker] STEP 13 done step 1", false},
        {"done", "[worker] step 12 DONE", true}, // at the very end
        {"[w", "[W", true},                      // at the very start
        {"longer than the line", "longer", false},
        {"aa",
         "a\x01"
         "A",
         false},
        {"烧录", "站点1 烧录失败", true},
        {"烧录失败!", "站点1 烧录失败", false},
        {"ärger", "Viel ÄRGER heute", true}, // letters outside ASCII with case
        {"ärger", "Viel Arger heute", false},
        {"Ärger", "viel ärger", true},
        {"Ärger", "viel ärgern", true},
        {"Ärger", "viel ärge", false},  // the line ends inside the text
        {"Ärger", "viel ärher", false}, // the first letter fits, a later one not
        {"ärger", "\xC3\x84RGER", true},
        {"ärger", "\xC3\x84RG\xC3\x84R", false},
        {"ΣΟΦΊΑ", "η σοφία", true}, // Greek, with an accent
        {"σοφός", "Η ΣΟΦΌΣ", true}, // final sigma folds like sigma
        {"ΣΟΦΌΣ", "σοφόσ", true},
        {"σοφός", "σοφοσ", false}, // an accent is not a case
        {"Ошибка", "[station 1] ОШИБКА связи", true},
        {"ошибка", "[station 1] ошибки", false},
        {"сбой 12", "СБОЙ 12", true},
        {"сбой 12", "СБОЙ 13", false},
        {"сбой 12", "СБОЯ 12", false}, // differs before the space looked up first
        {"k", "2 \xE2\x84\xAA", true}, // the Kelvin sign folds to k
        {"\xE2\x84\xAA", "ok", true},  // and k to it
        {"stra\xC3\x9F"
         "e",
         "STRA\xE1\xBA\x9E"
         "E",
         true}, // capital sharp s
        {"strasse",
         "stra\xC3\x9F"
         "e",
         false}, // no full folding
        {"烧录 OK", "站点1 烧录 ok", true},
        {"ärger", "\xE4\xC3\xA4rger", true}, // after a byte that is not UTF-8
        {"ärger", "\xC3rger", false},
        {"\xEF\xBF\xBD", "bad \xFF byte", true}, // it stands for any bytes not UTF-8
        {"\xEF\xBF\xBD", "good bytes", false},
        {"", "anything", false},
        {"x", std::string(20 * 1024, 'y') + "X", true}, // beyond what the list paints
        {"ärger", std::string(20 * 1024, 'y') + "ÄRGER", true},
        {"ärger", "ÄRGE" + std::string(20 * 1024, 'x') + "RGER", false},
        {"Σφάλμα", std::string(20 * 1024, 'y') + "ΣΦΆΛΜΑ", true},
    };
    for (const Case& c : cases)
    {
        const CLogSearch search(QString::fromUtf8(c.text));
        EXPECT_EQ(search.Matches(c.line), c.bMatch)
            << '"' << c.text << "\" in \"" << c.line.substr(0, 80) << '"';
    }
}

// Against Qt's own comparison, for every character that has case: the text as
// one character and amid others, in lines with each of its cases.
TEST(LogSearch, AgreesWithQtForEveryCasedCharacter)
{
    int compared = 0;
    for (char32_t c = 0x80; c <= QChar::LastValidCodePoint; ++c)
    {
        if (QChar::isSurrogate(c))
        {
            continue;
        }
        const char32_t cases[] = {QChar::toLower(c), QChar::toUpper(c), QChar::toTitleCase(c),
                                  QChar::toCaseFolded(c)};
        if (std::all_of(std::begin(cases), std::end(cases), [c](char32_t x) { return x == c; }))
        {
            continue;
        }
        const QString one = QString::fromUcs4(&c, 1);
        for (const QString& text : {one, QStringLiteral("a") + one + QStringLiteral("1")})
        {
            const CLogSearch search(text);
            for (const char32_t x : cases)
            {
                const QString line = QStringLiteral("[A") + QString::fromUcs4(&x, 1) +
                                     QStringLiteral("1] ") + QString::fromUcs4(&c, 1).toUpper();
                const QByteArray utf8 = line.toUtf8();
                ASSERT_EQ(search.Matches(std::string_view(utf8.constData(),
                                                          static_cast<std::size_t>(utf8.size()))),
                          line.contains(text, Qt::CaseInsensitive))
                    << "U+" << std::hex << static_cast<unsigned>(c) << " in U+"
                    << static_cast<unsigned>(x);
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 1000);
}

TEST(LogSearch, FindsRoundTheEndOfTheList)
{
    CLogLineStore store;
    for (const char* line : {"match 0", "other", "MATCH 2", "other"})
    {
        store.Append(line, 0);
    }
    const CLogSearch search(QStringLiteral("match"));
    struct Case
    {
        std::size_t from;
        bool bForward;
        std::size_t row;
    };
    const Case cases[] = {
        {0, true, 0}, {1, true, 2}, {3, true, 0}, {3, false, 2}, {1, false, 0}, {0, false, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(search.Find(store, c.from, c.bForward), c.row)
            << "from " << c.from << (c.bForward ? " forward" : " backward");
    }
    EXPECT_EQ(CLogSearch(QStringLiteral("absent")).Find(store, 2, true), std::nullopt);
    EXPECT_EQ(search.Find(CLogLineStore(), 0, true), std::nullopt);
}

// Find picks the letter to look for first from the lines themselves; what it
// finds must not depend on that choice.
TEST(LogSearch, FindsTheSameWhicheverLetterIsRarest)
{
    CLogLineStore store;
    for (int i = 0; i < 100; ++i)
    {
        store.Append("Станция " + std::to_string(i) + ": проверка пройдена", 0);
    }
    store.Append("Станция 7: ОШИБКА связи, код \xE2\x84\xAA"
                 "17",
                 0); // with a Kelvin sign
    store.Append("站点 3: 烧录失败 ärger", 0);
    struct Case
    {
        const char* text;
        std::optional<std::size_t> row;
    };
    const Case cases[] = {
        {"ошибка СВЯЗИ", 100}, {"код k17", 100},    {"7: о", 100},
        {"烧录失败 Ä", 101},   {"станция 99:", 99}, {"проверка не пройдена", std::nullopt},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CLogSearch(QString::fromUtf8(c.text)).Find(store, 0, true), c.row) << c.text;
    }
}

} // namespace
