// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

namespace runtime::posix {

enum class FolderCase
{
    Unknown,
    Sensitive,   // two spellings that differ in case are two names
    Insensitive, // a spelling in other case finds the same item; case-only renames go in two steps
};

// Asks the file system of one folder whether it ignores case. On ext2/3/4, where folder is empty
// and the folder can be read, a clear case-folding flag on it answers for any name. Elsewhere, and
// where the flag is set, it looks up an existing item of it under its own name and under the name
// with the case of its letters swapped: its ASCII letters where it has any (every file system that
// ignores case ignores it for ASCII), else all its letters; only the first of them where that would
// spell the name's lower- or upper-case form, which its rename is about to take. That costs two
// lookups, and a read of the folder where the swapped spelling finds an item: only the folder's
// entries tell a second item of that spelling from the same item found again, since inode numbers
// cannot (hard links share one, and FUSE file systems such as exFAT's make up one per spelling).
// folder is empty (the folder of folderFd itself) or ends with '/', and resolves relative to
// folderFd (AT_FDCWD for the working directory). Unknown when the name has no letter that changes
// with case, has no spelling but its case forms, or the item cannot be looked up.
FolderCase probeFolderCase(int folderFd, const QByteArray &folder, const QByteArray &existingName);

} // namespace runtime::posix
