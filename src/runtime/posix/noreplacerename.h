// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

namespace runtime::posix {

// What one folder's file system has shown about renaming without replacing. Where it refuses
// the no-replace flag, later renames there go straight to the fallback, and where it has no
// hard links, the fallback goes straight to its lookup.
struct NoReplaceSupport
{
    bool flagRefused = false;
    bool linkRefused = false;
};

// Renames the item at path `from` to path `to` unless some item already answers to `to`; both
// paths resolve relative to the folder descriptor folderFd (AT_FDCWD for the working
// directory), so that only they, not the folder's own path, have to fit a system call.
// Returns 0 or the errno; EEXIST whenever `to` is taken, whichever way was used.
int renameNoReplace(int folderFd, const QByteArray &from, const QByteArray &to,
                    NoReplaceSupport &support);

} // namespace runtime::posix
