// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/folderentries.h"
#include "runtime/posix/directorystream.h"

#include <optional>
#include <vector>

namespace runtime::posix {

// What an entry of the folder of folderFd is to the lists: a link counts as what it points to;
// a dangling one, one that cannot be followed, and any special file as nothing.
std::optional<EntryKind> kindOfEntry(int folderFd, const DirectoryEntry &entry);

// The names of the visible entries of that kind that are left in the stream.
std::vector<QString> namesOfKind(DirectoryStream &entries, EntryKind kind);
// The same into listing, and of plain files their identities (with listing.folder's volume)
// where the file system's entries tell them.
void listEntriesOfKind(DirectoryStream &entries, EntryKind kind, FolderListing &listing);

} // namespace runtime::posix
