#include "corvane/app/SitePlacement.h"

SitePlacement PlaceSitePanels(const QRect& anchor, const std::vector<QSize>& sizes)
{
    SitePlacement placement;
    int y = anchor.top() + 2;
    for (const QSize& size : sizes)
    {
        // Integer division toward zero, also for a panel wider than the line.
        const int x = anchor.left() + (anchor.width() - size.width()) / 2;
        placement.panels.emplace_back(x, y, size.width(), size.height());
        y += size.height() + 4;
    }
    placement.nextY = y;
    return placement;
}
