// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/folderentries.h"
#include "runtime/itemidentity.h"
#include "runtime/runtimeerror.h"

#include <QString>

#include <vector>

namespace runtime {

// A subfolder as the walk found it: a run in it later acts only while that item is still
// there, so that a link or another folder put in its place leads nowhere.
struct WalkedFolder
{
    QString name;
    ItemIdentity identity;
};

// One read of a folder the walk meets, for the walk and for the folder's own list.
struct FolderToWalk
{
    // What the walk goes down into: folders themselves, never a link to one (a link is renamed
    // like any item, but what it points to may lie anywhere), none on another volume mounted
    // inside, none hidden. In no particular order.
    std::vector<WalkedFolder> subfolders;
    // The same entries as readFolder(folder, EntryKind::Folder) gives them, and the folder read.
    FolderListing folderList;
};

// folder is read only while it is the item `expected` (the walk found it so): where another
// item stands at its path now, or a link, nothing is read and the error is 76.
// Throws RuntimeError when the folder cannot be read.
FolderToWalk readFolderToWalk(const QString &folder, const ItemIdentity &expected);

// The error of a folder whose path leads to another item than the one found there before.
RuntimeError replacedFolderError(const QString &folder);

} // namespace runtime
