#include "common/log/LogSearch.h"
#include "common/log/LogLineStore.h"

#include <gtest/gtest.h>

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
        {"", "anything", false},
        {"x", std::string(20 * 1024, 'y') + "X", true}, // beyond what the list paints
    };
    for (const Case& c : cases)
    {
        const CLogSearch search(QString::fromUtf8(c.text));
        EXPECT_EQ(search.Matches(c.line), c.bMatch) << '"' << c.text << "\" in \"" << c.line << '"';
    }
}

TEST(LogSearch, FindsRoundTheEndOfTheList)
{
    CLogLineStore store;
    for (const char* line : {"match 0", "other", "MATCH 2", "other"})
        store.Append(line, 0);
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
        EXPECT_EQ(search.Find(store, c.from, c.bForward), c.row)
            << "from " << c.from << (c.bForward ? " forward" : " backward");
    EXPECT_EQ(CLogSearch(QStringLiteral("absent")).Find(store, 2, true), std::nullopt);
    EXPECT_EQ(search.Find(CLogLineStore(), 0, true), std::nullopt);
}

} // namespace
