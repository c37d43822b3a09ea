// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/listrowdelegate.h"

#include "controls/focusmark.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace controls {

namespace {
// Capitals whose marks reach highest in common fonts; the ring of Å usually tops them.
const QString MarkedCapitals = QStringLiteral("\u00C4\u00D6\u00DC\u00C5\u00C9\u00C2");
// Free pixels above the highest mark and below the descenders, so that rows never touch.
constexpr int Margin = 1;

// How far the marks reach above the ascent the font declares, in whole pixels; measured in
// fractions, since on a scaled screen the marks are drawn at a finer size than a pixel.
int beyondAscent(const QFont &font)
{
    const QRectF marks = QFontMetricsF(font).tightBoundingRect(MarkedCapitals);
    return std::max(0, int(std::ceil(-marks.top() - QFontMetrics(font).ascent())));
}

// The row's text line: the font's own line, below the room the marks need.
QRect textLineOf(const QRect &row, const QFont &font)
{
    return row.adjusted(0, Margin + beyondAscent(font), 0, -Margin);
}
} // namespace

// Room is added above the font's line only, where the marks are: the descenders already fit
// in its descent.
int rowHeightFor(const QFont &font)
{
    return QFontMetrics(font).height() + beyondAscent(font) + 2 * Margin;
}

QSize ListRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(std::max(size.height(), rowHeightFor(option.font)));
    return size;
}

void ListRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    paintRow(painter, option, index);
}

void ListRowDelegate::paintRow(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    QStyleOptionViewItem row(option);
    initStyleOption(&row, index);
    // The style's own focus frame would be drawn in the highlight colour, unseen on the
    // highlighted row; this row gets the mark below instead.
    row.state &= ~QStyle::State_HasFocus;
    // The background and highlight fill the whole row; the text and icon keep to the line.
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &row, painter, widget);
    QStyleOptionViewItem line(option);
    line.state &= ~QStyle::State_HasFocus;
    line.rect = textLineOf(option.rect, option.font);
    QStyledItemDelegate::paint(painter, line, index);
    if (option.state & QStyle::State_HasFocus)
        drawFocusMark(*painter, option.rect, option.palette,
                      (option.state & QStyle::State_Selected) != 0);
}

} // namespace controls
