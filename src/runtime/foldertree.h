// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/folderentries.h"
#include "runtime/itemidentity.h"
#include "runtime/nameorder.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace runtime {

// The folder list's state without a widget: the open folder, its ancestors and its immediate
// subfolders, numbered as the list numbers them. Index 0 .. subfolderCount() - 1 are the
// subfolders (full paths, in NameOrder), -1 is path() itself, -2 its parent and
// so on up to the root. The entries keep their texts and order until refresh() or setPath().
class FolderTree
{
public:
    // Opens the process's working directory.
    FolderTree();
    explicit FolderTree(const QString &path);
    // Sorting with order, which a caller that makes many lists shares between them: opening the
    // collation costs more than sorting a small folder.
    FolderTree(const QString &path, std::shared_ptr<const NameOrder> order);
    // The list of the folder at path from a listing of its folders that the caller has just
    // read there, as readFolder(path, EntryKind::Folder) gives it; read anew where path is not
    // spelled as the list holds it (absolute and clean).
    FolderTree(const QString &path, FolderListing listing, std::shared_ptr<const NameOrder> order);

    const QString &path() const { return m_path; }
    // The folder whose entries the list holds, as it was when they were read: a run acts on it,
    // and on no other folder put at the same path since.
    ListedFolder listedFolder() const { return {m_path, m_identity, m_throughLink}; }
    // Re-reads the list; throws RuntimeError if path cannot be opened, and then keeps the
    // folder that was open.
    void setPath(const QString &path);
    // Re-reads the subfolders of the open folder.
    void refresh();

    // Throws the overflow error (6) when the subfolders do not fit a 16-bit count.
    qint16 subfolderCount() const;
    // Throws error 381 for an index outside the numbering.
    QString entry(qint16 index) const;
    // How many entries have a negative index: the open folder and its ancestors.
    int ancestorCount() const { return int(m_ancestors.size()); }

private:
    void show(const QString &cleanPath, FolderListing listing);

    std::shared_ptr<const NameOrder> m_order;
    QString m_path;
    ItemIdentity m_identity;
    bool m_throughLink = false;
    QStringList m_ancestors; // m_ancestors[0] is m_path, then the parent, ... the root last
    QStringList m_subfolders;
};

} // namespace runtime
