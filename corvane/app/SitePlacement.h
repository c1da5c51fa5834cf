#pragma once

#include <QRect>
#include <QSize>

#include <vector>

// Where a server's site panels go: one under the other below the anchor line,
// starting 2 px under its top, each centred on it, 4 px apart.
struct SitePlacement
{
    std::vector<QRect> panels;
    int nextY = 0; // 4 px below the last panel (the anchor's top + 2 without panels)
};

// `anchor` in the dialog's client coordinates.
SitePlacement PlaceSitePanels(const QRect& anchor, const std::vector<QSize>& sizes);
