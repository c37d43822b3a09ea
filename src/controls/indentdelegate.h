// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStyledItemDelegate>

namespace controls {

// Paints each row moved right by its depth (FolderTreeModel::DepthRole), so the folder list
// reads like a tree without being one. Deep paths stop indenting at a third of the view's
// width, so that names stay readable in a narrow list.
class IndentDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    int indentOf(const QStyleOptionViewItem &option, const QModelIndex &index) const;
};

} // namespace controls
