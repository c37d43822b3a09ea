// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QSize>

namespace ui {

// The windows' layouts are kept in twips, 1440 to the inch, as they were designed. At 96 dots
// per inch a twip is 1/15 of a pixel, and Qt's device-independent pixels are exactly those,
// so high-DPI screens scale the result as they scale everything else.
inline constexpr int TwipsPerPixel = 15;

constexpr QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(left / TwipsPerPixel, top / TwipsPerPixel, width / TwipsPerPixel,
                 height / TwipsPerPixel);
}

constexpr QSize twipsSize(int width, int height)
{
    return QSize(width / TwipsPerPixel, height / TwipsPerPixel);
}

} // namespace ui
