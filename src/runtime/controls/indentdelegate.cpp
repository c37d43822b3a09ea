/*
 * Draws each row shifted right by its depth in the folder tree, by moving only the left edge of
 * the item's rectangle and leaving the rest to the standard painting.
 */
#include "indentdelegate.h"

#include "folderlistmodel.h"

#include <QWidget>

#include <algorithm>

namespace runtime::controls {

namespace {
constexpr int IndentPerLevel = 8; // pixels, scaled with everything else on high-DPI screens
}

int IndentDelegate::indentOf(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int depth = index.data(FolderListModel::DepthRole).toInt();
    // Half the width caps the indent, so deep rows keep room for their names: at width 200, depth
    // 20 gives min(160, 100) = 100.
    const int widest = option.widget ? option.widget->width() / 2 : option.rect.width() / 2;
    return std::min(depth * IndentPerLevel, widest);
}

void IndentDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                           const QModelIndex &index) const
{
    QStyleOptionViewItem indented(option);
    indented.rect.setLeft(option.rect.left() + indentOf(option, index));
    QStyledItemDelegate::paint(painter, indented, index);
}

} // namespace runtime::controls
