// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

namespace runtime {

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
    // For a folder below the one a run was given (a walk through a tree), the folders it lies
    // in, its parent first, up to the one given: a run acts in it only while it still lies in
    // them, so that a folder moved out of the tree, with a link left where it or a folder above
    // it was, is not acted in. A level whose identity is not known (zero, as no item's is) is
    // climbed without a look. Empty for a folder given. Only POSIX climbs: the Windows layer
    // does not check it yet.
    std::vector<ItemIdentity> within = {};
};

} // namespace runtime
