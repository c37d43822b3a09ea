// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/folderentries.h"
#include "runtime/posix/directorystream.h"
#include "runtime/posix/folderdescriptor.h"

#include <QString>

#include <optional>
#include <sys/stat.h>
#include <vector>

namespace runtime::posix {

// What an entry of the folder of folderFd is to the lists: a link counts as what it points to;
// a dangling one, one that cannot be followed, and any special file as nothing.
std::optional<EntryKind> kindOfEntry(int folderFd, const DirectoryEntry &entry);

// The folder at path opened for the lists to read, with its status, whether a link in the
// path's last part led there told; throws RuntimeError whose description is action where it
// cannot be.
OpenedFolder openFolderToList(const QString &folder, const QString &action, struct stat &status);

// The names of the visible entries of that kind that are left in the stream, into listing,
// and of plain files their identities (with listing.folder's volume) where the file system's
// entries tell them.
void listEntriesOfKind(DirectoryStream &entries, EntryKind kind, FolderListing &listing);

} // namespace runtime::posix
