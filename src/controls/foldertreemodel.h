// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>

namespace runtime {
class FolderTree;
}

namespace controls {

// Shows a FolderTree as rows: the root first, down through the ancestors to the open folder,
// then the subfolders. Each row holds the folder's name, a folder icon, its depth for the
// indentation, its native path as the tool tip and its path under EntryPathRole. Rows are
// computed on demand, so a folder with very many subfolders costs no more than the list itself.
class FolderTreeModel : public QAbstractListModel
{
    Q_OBJECT

public:
    // The role under which a row gives its depth: 0 for the root, one more per level.
    static constexpr int DepthRole = Qt::UserRole + 1;

    explicit FolderTreeModel(const runtime::FolderTree &folders, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The list's own numbering (-1 the open folder, -2 its parent, 0.. the subfolders).
    qint16 listIndexOfRow(int row) const;
    int rowOfListIndex(qint16 listIndex) const;

    // Runs a change of the folder list as one model reset, also when the change throws.
    template <typename Change> void reread(Change &&change)
    {
        beginResetModel();
        try {
            change();
        } catch (...) {
            endResetModel();
            throw;
        }
        endResetModel();
    }

private:
    int subfolderRows() const;

    const runtime::FolderTree &m_folders;
};

} // namespace controls
