/*
 * Works out frame rectangles on one screen for a log window and its owner. Both entry points cut
 * the owner down to its on-screen part, measure the free strip on each of its four sides and judge
 * the strips by the same minimum size. One answers with the log's rectangle, the other with the
 * owner's, shifted only when no strip is useful. Nothing is kept between calls.
 */
#include "common/log/LogPlacement.h"

#include <algorithm>
#include <array>

namespace
{

enum class Side
{
    Right,
    Below,
    Left,
    Above,
};

struct Room
{
    Side side;
    QSize size;
};

// `value` moved so that [value, value + length) lies within [first, last].
int Clamped(int value, int length, int first, int last)
{
    // QRect edges are inclusive, hence the + 1. A length greater than the range starts at `first`
    // and runs past `last`.
    return std::max(first, std::min(value, last - length + 1));
}

QRect PlaceAt(Side side, const QRect& screen, const QRect& owner, const QSize& size)
{
    const int y = Clamped(owner.top(), size.height(), screen.top(), screen.bottom());
    const int x = Clamped(owner.left(), size.width(), screen.left(), screen.right());
    switch (side)
    {
    case Side::Right:
        return {QPoint(owner.right() + 1, y), size};
    case Side::Below:
        return {QPoint(x, owner.bottom() + 1), size};
    case Side::Left:
        return {QPoint(owner.left() - size.width(), y), size};
    case Side::Above:
        return {QPoint(x, owner.top() - size.height()), size};
    }
    return {};
}

std::array<Room, 4> Rooms(const QRect& screen, const QRect& free)
{
    // The order is the order of preference: the first side that holds the whole window wins, and
    // in BestRoom equal areas go to the earlier side.
    return {{
        {Side::Right, QSize(screen.right() - free.right(), screen.height())},
        {Side::Below, QSize(screen.width(), screen.bottom() - free.bottom())},
        {Side::Left, QSize(free.left() - screen.left(), screen.height())},
        {Side::Above, QSize(screen.width(), free.top() - screen.top())},
    }};
}

QSize Minimum(const QSize& log)
{
    // A 300x200 log gives 300x120, so the minimum never enlarges it.
    return kMinimumBesideSize.boundedTo(log);
}

// The roomiest side where the window, shrunk to the room, stays useful; null
// when there is none.
const Room* BestRoom(const std::array<Room, 4>& rooms, const QSize& log)
{
    const QSize minimum = Minimum(log);
    const Room* best = nullptr;
    int bestArea = 0;
    for (const Room& room : rooms)
    {
        const QSize shrunk = log.boundedTo(room.size);
        if (shrunk.width() < minimum.width() || shrunk.height() < minimum.height())
        {
            continue;
        }
        if (shrunk.width() * shrunk.height() > bestArea)
        {
            best = &room;
            bestArea = shrunk.width() * shrunk.height();
        }
    }
    // Points into `rooms`, so the caller's array must outlive the result.
    return best;
}

} // namespace

QRect PlaceLogWindow(const QRect& screen, const QRect& owner, const QSize& log)
{
    const QRect free = owner.intersected(screen);
    if (free.isEmpty())
    {
        return {screen.topLeft(), log.boundedTo(screen.size())};
    }
    const std::array<Room, 4> rooms = Rooms(screen, free);
    for (const Room& room : rooms)
    {
        if (room.size.width() >= log.width() && room.size.height() >= log.height())
        {
            return PlaceAt(room.side, screen, free, log);
        }
    }
    if (const Room* best = BestRoom(rooms, log))
    {
        return PlaceAt(best->side, screen, free, log.boundedTo(best->size));
    }
    const QSize size = Minimum(log).boundedTo(screen.size());
    return {screen.bottomRight() - QPoint(size.width() - 1, size.height() - 1), size};
}

QRect MakeRoomForLog(const QRect& screen, const QRect& owner, const QSize& log)
{
    const QRect free = owner.intersected(screen);
    if (free.isEmpty() || BestRoom(Rooms(screen, free), log) != nullptr)
    {
        return owner;
    }
    const QSize minimum = Minimum(log);
    if (owner.width() + minimum.width() <= screen.width())
    {
        // To the left, as far as the window's width needs.
        const int room = std::min(log.width(), screen.width() - owner.width());
        // Owner and room are clamped as one block, so the gap opens on the right. On a screen from
        // 0 to 1919, an owner at 400 and 1200 wide with a log 600 wide makes a block of 1800 and a
        // left of 120; the owner then ends at 1319, leaving 600 pixels.
        const int left = Clamped(owner.left(), owner.width() + room, screen.left(), screen.right());
        return owner.translated(left - owner.left(), 0);
    }
    if (owner.height() + minimum.height() <= screen.height())
    {
        const int room = std::min(log.height(), screen.height() - owner.height());
        const int top = Clamped(owner.top(), owner.height() + room, screen.top(), screen.bottom());
        return owner.translated(0, top - owner.top());
    }
    return owner;
}
