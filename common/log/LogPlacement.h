#pragma once

#include <QRect>
#include <QSize>

// The smallest log window worth placing beside its owner: a job line wide
// ("服务器1：站点Site01的Verify作业已结束，结果为0x00000000。" in the log's font), so that
// the lines are not cut, and a few lines high. A window that is smaller itself
// is never made larger.
inline constexpr QSize kMinimumBesideSize{425, 120};

// Where the log window first stands, as a frame rectangle (border and title
// included, like `screen` and `owner`): beside its owner where the screen has
// room for the whole window (to the right, else below, else left, else above),
// lined up with the owner's top or left edge and kept on the screen. With no
// side wide enough, it takes the side with the most room for it, shrunk to fit,
// as long as that leaves `kMinimumBesideSize`; with less than that on every
// side (even after MakeRoomForLog), the screen's bottom right corner at that
// smallest size, over as little of the owner as a useful window can be.
QRect PlaceLogWindow(const QRect& screen, const QRect& owner, const QSize& log);

// Where the owner (frame rectangle) goes so that the log window has a useful
// side: unchanged when it has one, else moved along the screen just as far as
// the log window's width (or height) needs, within the screen. Unchanged too
// when the screen is too small for both.
QRect MakeRoomForLog(const QRect& screen, const QRect& owner, const QSize& log);
