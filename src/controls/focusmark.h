// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QListView;
class QPainter;
class QPalette;
class QRect;
class QWidget;

namespace controls {

// Qt's styles draw the focus mark only once a key has moved the focus, so right after start
// nothing shows which control a Space would press. This draws it from the first moment in
// every control of the window.
void showFocusFromStart(QWidget &window);

// The mark a list draws around its focused row, or around its whole inside when it has no
// row to mark. It contrasts with the row's background whether the row is highlighted or not,
// which the style's own focus frame (in the highlight colour) does not on a highlighted row.
void drawFocusMark(QPainter &painter, const QRect &rect, const QPalette &palette, bool onHighlight);

// For a list's paint event: the mark around the inside of a focused list without a current row
// (an empty folder, say), so that the focus is seen there too.
void drawEmptyListFocus(QListView &view);

} // namespace controls
