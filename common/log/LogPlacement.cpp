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

} // namespace

QRect PlaceLogWindow(const QRect& screen, const QRect& owner, const QSize& log)
{
    const QRect free = owner.intersected(screen);
    if (free.isEmpty())
        return {screen.topLeft(), log.boundedTo(screen.size())};
    const std::array<Room, 4> rooms{{
        {Side::Right, QSize(screen.right() - free.right(), screen.height())},
        {Side::Below, QSize(screen.width(), screen.bottom() - free.bottom())},
        {Side::Left, QSize(free.left() - screen.left(), screen.height())},
        {Side::Above, QSize(screen.width(), free.top() - screen.top())},
    }};
    for (const Room& room : rooms)
    {
        if (room.size.width() >= log.width() && room.size.height() >= log.height())
            return PlaceAt(room.side, screen, free, log);
    }
    // The roomiest side where the window, shrunk to the room, stays useful.
    const Room* best = nullptr;
    int bestArea = 0;
    for (const Room& room : rooms)
    {
        const QSize shrunk = log.boundedTo(room.size);
        if (shrunk.width() < kMinimumBesideSize.width() ||
            shrunk.height() < kMinimumBesideSize.height())
            continue;
        if (shrunk.width() * shrunk.height() > bestArea)
        {
            best = &room;
            bestArea = shrunk.width() * shrunk.height();
        }
    }
    if (best)
        return PlaceAt(best->side, screen, free, log.boundedTo(best->size));
    const QSize size = log.boundedTo(screen.size());
    return {screen.bottomRight() - QPoint(size.width() - 1, size.height() - 1), size};
}
