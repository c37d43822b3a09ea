// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/posix/takenname.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace runtime::posix {

namespace {

int answerOf(int result)
{
    if (result == 0)
        return EEXIST;
    return errno == ENOENT ? 0 : errno;
}

} // namespace

// The kernel keeps what a look-up found for a while, by spelling. On exFAT through FUSE the
// entry of a spelling other than the item's own outlives the item's rename away from it, and
// an lstat of that spelling goes on finding it for about a second: after the case probe has
// looked up the new name of a name all in one case, the second step of its rename found that
// name taken. AT_STATX_FORCE_SYNC makes the kernel ask the file system what the name stands
// for now, and FUSE file systems answer by the name, so the name is free once the item has
// left it. A file system that answered by the item instead would still call it taken: a
// refusal, never a replaced item. Where nothing is kept the look-up reaches the file system
// anyway and costs what lstat costs; only a taken name costs a second question.
int checkNameTaken(int folderFd, const char *path)
{
#if defined(__linux__) && defined(STATX_TYPE)
    struct statx status;
    const int result =
        ::statx(folderFd, path, AT_SYMLINK_NOFOLLOW | AT_STATX_FORCE_SYNC, STATX_TYPE, &status);
    if (result == 0 || errno != ENOSYS)
        return answerOf(result);
#endif
    struct stat fallback;
    return answerOf(::fstatat(folderFd, path, &fallback, AT_SYMLINK_NOFOLLOW));
}

} // namespace runtime::posix
