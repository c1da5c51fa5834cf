/*
 * Runs a table of screens, owner rectangles and log sizes through MakeRoomForLog and then
 * PlaceLogWindow, and compares both results with the rectangles in the table. The order matters:
 * the log is placed against the owner as the first call left it, not as the table gave it. In
 * every case the log must lie wholly on the screen, and outside the owner unless the case says
 * otherwise.
 */
#include "common/log/LogPlacement.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

struct PlacementCase
{
    const char* name;
    QRect screen;
    QRect owner;
    QSize log;
    QRect expected;
    bool beside = true; // clear of the owner
    QRect moved{};      // where the owner goes first; none: it stays
};

// Gives forms such as "600,100 400x300", so a failed comparison prints readable positions and
// sizes.
std::string Text(const QRect& rect)
{
    return std::to_string(rect.x()) + ',' + std::to_string(rect.y()) + ' ' +
           std::to_string(rect.width()) + 'x' + std::to_string(rect.height());
}

const QRect kScreen(0, 0, 1366, 768);

} // namespace

TEST(LogPlacement, BesideTheOwnerWhereTheScreenHasRoom)
{
    // An owner at x 100, 500 wide, puts the log at 600. Where the log would pass the bottom edge
    // it is pushed up, to y 468 (768 - 300). Beside an owner 874 wide at most 492 px can be free,
    // too few for a log of 580, so the owner moves to x 0 and the log shrinks to 492.
    const PlacementCase cases[] = {
        {"right, top edges lined up",
         kScreen,
         {100, 100, 500, 400},
         {400, 300},
         {600, 100, 400, 300}},
        {"right, pushed up to stay on the screen",
         kScreen,
         {100, 600, 500, 100},
         {400, 300},
         {600, 468, 400, 300}},
        {"below when the right is too narrow",
         kScreen,
         {400, 0, 800, 300},
         {400, 300},
         {400, 300, 400, 300}},
        {"below, pushed left to stay on the screen",
         kScreen,
         {1000, 0, 200, 300},
         {400, 300},
         {966, 300, 400, 300}},
        {"left when neither right nor below has room",
         kScreen,
         {700, 100, 600, 600},
         {400, 300},
         {300, 100, 400, 300}},
        {"above as the last whole side",
         kScreen,
         {100, 400, 1200, 368},
         {400, 300},
         {100, 100, 400, 300}},
        {"a screen that begins below a panel",
         {0, 27, 1366, 741},
         {0, 27, 1000, 741},
         {300, 500},
         {1000, 27, 300, 500}},
        {"the side with the most room, shrunk to it, never below a job line",
         kScreen,
         {0, 0, 900, 700},
         {516, 300},
         {900, 0, 466, 300}},
        {"the owner moves aside for a window a job line wide",
         kScreen,
         {246, 50, 874, 668},
         {580, 400},
         {874, 50, 492, 400},
         true,
         {0, 50, 874, 668}},
        {"Corvane on a 1366 px screen: moved left, its log beside it",
         kScreen,
         {230, 25, 886, 639},
         {516, 195},
         {886, 25, 480, 195},
         true,
         {0, 25, 886, 639}},
        {"the owner moves up when only below it can be room",
         kScreen,
         {30, 100, 1320, 560},
         {400, 300},
         {30, 560, 400, 208},
         true,
         {30, 0, 1320, 560}},
        {"a corner at the smallest useful size when no side can have room",
         kScreen,
         {10, 10, 1346, 748},
         {400, 300},
         {966, 648, 400, 120},
         false},
        {"Corvane on a 1024 x 768 screen",
         {0, 0, 1024, 768},
         {67, 51, 890, 665},
         {516, 213},
         {599, 648, 425, 120},
         false},
        {"an owner off the screen: the screen's corner",
         kScreen,
         {2000, 0, 500, 400},
         {400, 300},
         {0, 0, 400, 300}},
    };
    for (const PlacementCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const QRect owner = MakeRoomForLog(c.screen, c.owner, c.log);
        // A row that leaves out moved has a null rectangle here, and then the owner must come back
        // unchanged.
        EXPECT_EQ(Text(owner), Text(c.moved.isNull() ? c.owner : c.moved));
        const QRect place = PlaceLogWindow(c.screen, owner, c.log);
        EXPECT_EQ(Text(place), Text(c.expected));
        EXPECT_TRUE(c.screen.contains(place)) << Text(place);
        if (c.beside)
        {
            // Touching edges do not intersect: an owner at x 0, 886 wide, ends at pixel 885 and
            // the log starts at 886.
            EXPECT_FALSE(place.intersects(owner)) << Text(place);
        }
    }
}
