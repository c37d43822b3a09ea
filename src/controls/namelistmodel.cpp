// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/namelistmodel.h"

#include "controls/entrypathrole.h"
#include "runtime/paths.h"

namespace controls {

// Keeps one folder and the names in it, replaced together within one model reset so that a view
// never pairs a new name with the old folder; data() answers each row from these two.
void NameListModel::setNames(QString folder, QStringList names)
{
    beginResetModel();
    m_folder = std::move(folder);
    m_names = std::move(names);
    endResetModel();
}

int NameListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row of this flat list, and rows have no children.
    return parent.isValid() ? 0 : int(m_names.size());
}

QVariant NameListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_names.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return m_names.at(index.row());
    // The path is joined on request, so the folder is stored once, not per row.
    if (role == EntryPathRole)
        return runtime::joinPath(m_folder, m_names.at(index.row()));
    return {};
}

Qt::ItemFlags NameListModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                           : Qt::NoItemFlags;
}

} // namespace controls
