#pragma once

#include <QRect>
#include <QSize>

// The smallest log window worth placing beside its owner; with less room on
// every side it is placed at full size in a corner instead.
inline constexpr QSize kMinimumBesideSize{200, 120};

// Where the log window first stands, as a frame rectangle (border and title
// included, like `screen` and `owner`): beside its owner where the screen has
// room for the whole window (to the right, else below, else left, else above),
// lined up with the owner's top or left edge and kept on the screen. With no
// side wide enough, it takes the side with the most room for it, shrunk to fit,
// as long as that leaves `kMinimumBesideSize`; with less than that on every
// side, the screen's bottom right corner.
QRect PlaceLogWindow(const QRect& screen, const QRect& owner, const QSize& log);
