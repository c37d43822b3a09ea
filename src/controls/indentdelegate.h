// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/listrowdelegate.h"

namespace controls {

// Paints each row moved right by its depth (FolderTreeModel::DepthRole), so the folder list
// reads like a tree without being one. Deep paths stop indenting at a third of the view's
// width, so that names stay readable in a narrow list. Rows and focus mark as in every list.
class IndentDelegate : public ListRowDelegate
{
    Q_OBJECT

public:
    using ListRowDelegate::ListRowDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    int indentOf(const QStyleOptionViewItem &option, const QModelIndex &index) const;
};

} // namespace controls
