// SPDX-License-Identifier: GPL-3.0-or-later
#include "SidePlan.h"

#include <algorithm>
#include <optional>

namespace
{

constexpr int Gap = 8;

// The lengths of the windows along the line they share: each its wanted length where all fit,
// else each gives up the same share of what it could give, never below its smallest.
std::optional<QList<int>> shareLength(int room, const QList<int> &wanted,
                                      const QList<int> &smallest)
{
    room -= Gap * int(wanted.size() - 1);
    int wantedSum = 0, smallestSum = 0;
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        wantedSum += wanted[i];
        smallestSum += smallest[i];
    }
    if (smallestSum > room)
        return std::nullopt;
    if (wantedSum <= room)
        return wanted;
    const double kept = double(room - smallestSum) / double(wantedSum - smallestSum);
    QList<int> lengths;
    for (qsizetype i = 0; i < wanted.size(); ++i)
        lengths.append(smallest[i] + int((wanted[i] - smallest[i]) * kept));
    return lengths;
}

// The windows in `area`, one after another down it (a column) or across it (a row), starting as
// near `start` as the area lets them.
std::optional<QList<QRect>> fit(const QRect &area, bool column, int start,
                                const QList<SideWindowSize> &windows)
{
    if (area.width() <= 0 || area.height() <= 0)
        return std::nullopt;
    QList<int> wantedAlong, smallestAlong, across;
    const int room = column ? area.width() : area.height();
    for (const SideWindowSize &window : windows) {
        const QSize wanted = window.wanted.expandedTo(window.smallest);
        const int smallestAcross = column ? window.smallest.width() : window.smallest.height();
        if (smallestAcross > room)
            return std::nullopt;
        across.append(std::min(column ? wanted.width() : wanted.height(), room));
        wantedAlong.append(column ? wanted.height() : wanted.width());
        smallestAlong.append(column ? window.smallest.height() : window.smallest.width());
    }
    const std::optional<QList<int>> along =
        shareLength(column ? area.height() : area.width(), wantedAlong, smallestAlong);
    if (!along)
        return std::nullopt;
    int total = Gap * int(along->size() - 1);
    for (int length : *along)
        total += length;
    const int first = column ? area.top() : area.left();
    const int last = (column ? area.bottom() : area.right()) + 1;
    int at = std::clamp(start, first, std::max(first, last - total));
    QList<QRect> frames;
    for (qsizetype i = 0; i < along->size(); ++i) {
        frames.append(column ? QRect(area.left(), at, across[i], (*along)[i])
                             : QRect(at, area.top(), (*along)[i], across[i]));
        at += (*along)[i] + Gap;
    }
    return frames;
}

} // namespace

SidePlan PlanSideWindows(const QRect &available, const QRect &form, int fieldsBottom,
                         const QList<SideWindowSize> &windows)
{
    if (windows.isEmpty())
        return {};
    const int rightStart = form.right() + 1 + Gap;
    const int belowStart = form.bottom() + 1 + Gap;
    const int overStart = fieldsBottom + 1 + Gap;
    const QRect right(rightStart, available.top(), available.right() + 1 - rightStart,
                      available.height());
    const QRect left(available.left(), available.top(), form.left() - Gap - available.left(),
                     available.height());
    const QRect below(available.left(), belowStart, available.width(),
                      available.bottom() + 1 - belowStart);
    const QRect overOutput(available.left(), overStart, available.width(),
                           available.bottom() + 1 - overStart);
    if (auto frames = fit(right, true, form.top(), windows))
        return {SidePlace::Right, *frames};
    if (auto frames = fit(left, true, form.top(), windows)) {
        // Against the form's left edge, as they would lie against its right.
        for (QRect &frame : *frames)
            frame.moveRight(left.right());
        return {SidePlace::Left, *frames};
    }
    if (auto frames = fit(below, false, form.left(), windows))
        return {SidePlace::Below, *frames};
    if (auto frames = fit(overOutput, false, form.left(), windows))
        return {SidePlace::OverOutput, *frames};
    // A screen hardly larger than the form: they cover its lower half, the source and what they
    // must of the lists, along the screen's bottom edge; side by side, narrower than their
    // smallest where the screen's width asks it.
    QList<int> widths, least;
    for (const SideWindowSize &window : windows) {
        widths.append(window.wanted.width());
        least.append(window.minimum.width());
    }
    const QList<int> shared = shareLength(available.width(), widths, least).value_or(least);
    SidePlan plan{SidePlace::Anywhere, {}};
    int x = available.left();
    for (qsizetype i = 0; i < windows.size(); ++i) {
        const SideWindowSize &window = windows[i];
        const int half = std::max(window.smallest.height(), available.height() / 2);
        const int height =
            std::min(std::max(std::min(window.wanted.height(), half), window.minimum.height()),
                     available.height());
        // Narrower than even their minimums side by side: the later one lies over the earlier,
        // both inside the screen.
        const int width = std::min(shared[i], available.width());
        x = std::min(x, available.right() + 1 - width);
        plan.frames.append(QRect(x, available.bottom() + 1 - height, width, height));
        x += width + Gap;
    }
    return plan;
}
