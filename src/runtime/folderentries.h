// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/itemidentity.h"

#include <QString>

#include <vector>

namespace runtime {

enum class EntryKind
{
    PlainFile, // regular files (and links to them); no hidden or special files
    Folder,    // folders (and links to them); no hidden ones, never "." or ".."
};

// One folder's entries of one kind, and the folder they were read from.
struct FolderListing
{
    ItemIdentity folder;
    bool throughLink = false; // the path's last part is a link to the folder read
    std::vector<QString> names;
    // Each plain file's identity (a link's own), name for name, where the listing itself tells
    // it as a look at the item would; else empty. Never a folder's: a folder entry can stand
    // for a volume mounted on it.
    std::vector<ItemIdentity> identities;
};

// The names (not paths) of one folder's entries of that kind, in no particular order, with
// the identity of the folder read: it is the folder opened for the reading, so the names and
// the identity belong to one item even when another is put at the path meanwhile. Throws
// RuntimeError when the folder cannot be read.
FolderListing readFolder(const QString &folder, EntryKind kind);

// The names alone.
std::vector<QString> listFolder(const QString &folder, EntryKind kind);

// The folder as readFolder finds it, with none of its entries read: for a caller that needs
// only to know which folder stands at the path. Throws RuntimeError as readFolder does.
FolderListing lookAtFolder(const QString &folder);

} // namespace runtime
