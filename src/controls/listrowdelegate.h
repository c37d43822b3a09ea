// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStyledItemDelegate>

namespace controls {

// The rows of both lists. Each row is tall enough for the marks above capital letters (Ä, Ö,
// Ü reach above the ascent many fonts declare, and would touch the row above) with a margin
// above and below, and the focused row carries a focus mark that shows on a highlighted row.
class ListRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

protected:
    // Paints the row as the style does, with the mark; subclasses change the option first.
    void paintRow(QPainter *painter, const QStyleOptionViewItem &option,
                  const QModelIndex &index) const;
};

// The height of a row of text in that font: the capitals with their marks and the descenders,
// with a margin above and below.
int rowHeightFor(const QFont &font);

} // namespace controls
