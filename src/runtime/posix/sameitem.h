// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/itemidentity.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace runtime::posix {

// Two looked-up items are one where device and inode agree, whatever names led to them.
inline bool isSameItem(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

inline ItemIdentity identityOf(const struct stat &status)
{
    return {quint64(status.st_dev), quint64(status.st_ino)};
}

enum class Links
{
    Followed,    // a path that ends in a link names what the link points to
    NotFollowed, // ... names the link itself
};

// Whether paths a and b, each relative to the folder descriptor folderFd (AT_FDCWD for the
// working directory), name one item; false where either cannot be looked up.
inline bool sameItem(int folderFd, const char *a, const char *b, Links links)
{
    const int flags = links == Links::NotFollowed ? AT_SYMLINK_NOFOLLOW : 0;
    struct stat first;
    struct stat second;
    return ::fstatat(folderFd, a, &first, flags) == 0 &&
           ::fstatat(folderFd, b, &second, flags) == 0 && isSameItem(first, second);
}

} // namespace runtime::posix
