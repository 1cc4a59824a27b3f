#pragma once

#include <algorithm>

namespace calvora {

// Where a dragged splitter may stop. The lower bound is applied first and the upper
// bound after it, so on a very narrow window the upper bound wins.
inline int ClampEditGageSplitter(int x, int clientWidth)
{
    return std::min(std::max(x, 279), clientWidth - 30);
}

inline int ClampCalibrationSplitter(int x, int panelClientWidth)
{
    return std::min(std::max(x, 229), panelClientWidth - 30);
}

inline int ClampCalibrationHistorySplitter(int y, int contentHeight)
{
    return std::max(std::min(y, contentHeight - 120), 279);
}

}  // namespace calvora
