// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/indentdelegate.h"

#include "controls/foldertreemodel.h"

#include <QWidget>

#include <algorithm>

namespace controls {

namespace {
// Pixels, scaled with everything else on high-DPI screens. Small, because the list is narrow
// and every pixel of indentation is taken from the names.
constexpr int IndentPerLevel = 6;
} // namespace

int IndentDelegate::indentOf(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int depth = index.data(FolderTreeModel::DepthRole).toInt();
    const int widest = (option.widget ? option.widget->width() : option.rect.width()) / 3;
    return std::min(depth * IndentPerLevel, widest);
}

void IndentDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                           const QModelIndex &index) const
{
    QStyleOptionViewItem indented(option);
    indented.rect.setLeft(option.rect.left() + indentOf(option, index));
    paintRow(painter, indented, index);
}

} // namespace controls
