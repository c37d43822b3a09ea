// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/foldertreemodel.h"

#include "controls/entrypathrole.h"
#include "runtime/foldertree.h"
#include "runtime/runtimeerror.h"

#include <QApplication>
#include <QDir>
#include <QStyle>

#include <limits>

namespace controls {

namespace {

// The last part of a '/'-separated path; the root shows as itself.
QString folderName(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0 || slash == path.size() - 1)
        return QDir::toNativeSeparators(path);
    return path.mid(slash + 1);
}

} // namespace

FolderTreeModel::FolderTreeModel(const runtime::FolderTree &folders, QObject *parent)
    : QAbstractListModel(parent), m_folders(folders)
{
}

// A folder with more subfolders than the 16-bit numbering can address shows those it can
// address; the Set Case run still meets the overflow error when it reads the count.
int FolderTreeModel::subfolderRows() const
{
    try {
        return m_folders.subfolderCount();
    } catch (const runtime::RuntimeError &error) {
        if (error.number() != runtime::errors::Overflow)
            throw;
        return std::numeric_limits<qint16>::max();
    }
}

int FolderTreeModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_folders.ancestorCount() + subfolderRows();
}

qint16 FolderTreeModel::listIndexOfRow(int row) const
{
    // Rows run root .. open folder .. subfolders, so one offset maps both ways.
    return qint16(row - m_folders.ancestorCount());
}

int FolderTreeModel::rowOfListIndex(qint16 listIndex) const
{
    return m_folders.ancestorCount() + listIndex;
}

QVariant FolderTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int row = index.row();
    const bool isAncestor = row < m_folders.ancestorCount();
    switch (role) {
    case Qt::DisplayRole:
        return folderName(m_folders.entry(listIndexOfRow(row)));
    case Qt::ToolTipRole:
        return QDir::toNativeSeparators(m_folders.entry(listIndexOfRow(row)));
    case Qt::DecorationRole:
        return QApplication::style()->standardIcon(isAncestor ? QStyle::SP_DirOpenIcon
                                                              : QStyle::SP_DirClosedIcon);
    case Qt::AccessibleDescriptionRole:
        if (!isAncestor)
            return tr("subfolder");
        return row == m_folders.ancestorCount() - 1 ? tr("open folder") : tr("folder above");
    case DepthRole:
        return isAncestor ? row : m_folders.ancestorCount();
    case EntryPathRole:
        return m_folders.entry(listIndexOfRow(row));
    default:
        return {};
    }
}

Qt::ItemFlags FolderTreeModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                           : Qt::NoItemFlags;
}

} // namespace controls
