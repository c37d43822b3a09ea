// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

namespace runtime {

struct FolderListing;

// What tells one item from every other on its machine while it exists, whatever names lead to
// it: device and inode on POSIX, volume serial number and file index on Windows. A folder put
// at the same path is another item.
struct ItemIdentity
{
    quint64 volume = 0;
    quint64 index = 0;

    friend bool operator==(const ItemIdentity &, const ItemIdentity &) = default;
};

// A folder as a list opened it: the path the list holds and the item it read there. A run acts
// on that item alone; another one found at the path later is not the folder the user saw.
struct ListedFolder
{
    QString path;
    ItemIdentity identity;
    // The path's last part was a link to the folder: only then may a run follow a link there.
    bool throughLink = false;
    // The folder's plain files, read through a descriptor of that very folder by the caller
    // just before the run: the run's first enumeration there takes them instead of reading
    // the folder again. Null where the run reads for itself.
    std::shared_ptr<const FolderListing> plainFiles;
};

} // namespace runtime
