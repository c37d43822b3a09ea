// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/posix/noreplacerename.h"

#include "runtime/posix/takenname.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__linux__)
#include <sys/syscall.h>
#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif
#endif

namespace runtime::posix {

namespace {

// The atomic way: the kernel refuses when `to` exists, with no window for a race.
int renameWithFlag(int folderFd, const char *from, const char *to)
{
#if defined(__linux__) && defined(SYS_renameat2)
    // Called through syscall() because older C libraries lack the renameat2 wrapper.
    if (::syscall(SYS_renameat2, folderFd, from, folderFd, to, RENAME_NOREPLACE) == 0)
        return 0;
    return errno;
#elif defined(__APPLE__)
    if (::renameatx_np(folderFd, from, folderFd, to, RENAME_EXCL) == 0)
        return 0;
    return errno;
#else
    (void)folderFd;
    (void)from;
    (void)to;
    return ENOSYS;
#endif
}

bool isFolder(int folderFd, const char *path)
{
    struct stat status;
    return ::fstatat(folderFd, path, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode);
}

bool refusesFlag(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP;
}

// Without the flag. A second name made by link() is just as atomic a refusal where the file
// system has hard links (never for folders); then the old name is dropped. Otherwise the
// name is looked up and then renamed: an item that appears under `to` between the lookup
// and the rename would be replaced. That window is the residual risk of such file systems
// (FUSE ones such as exFAT), and it needs another program writing the same name at the same
// instant. The lookup is the file system's answer, never the kernel's memory of an earlier
// one (see checkNameTaken): on exFAT the case probe has just looked up the very spelling
// that a case-only rename goes to.
int renameWithoutFlag(int folderFd, const char *from, const char *to, NoReplaceSupport &support)
{
    if (!support.linkRefused) {
        if (::linkat(folderFd, from, folderFd, to, 0) == 0) {
            if (::unlinkat(folderFd, from, 0) == 0)
                return 0;
            const int error = errno;
            ::unlinkat(folderFd, to, 0);
            return error;
        }
        if (errno == EEXIST)
            return EEXIST;
        // Folders never take a second name, so only a file's refusal says the file system
        // has no hard links.
        if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOTSUP)
            support.linkRefused = !isFolder(folderFd, from);
    }
    const int taken = checkNameTaken(folderFd, to);
    if (taken != 0)
        return taken;
    if (::renameat(folderFd, from, folderFd, to) == 0)
        return 0;
    return errno;
}

} // namespace

int renameNoReplace(int folderFd, const QByteArray &from, const QByteArray &to,
                    NoReplaceSupport &support)
{
    if (!support.flagRefused) {
        const int error = renameWithFlag(folderFd, from.constData(), to.constData());
        if (!refusesFlag(error))
            return error;
        support.flagRefused = true;
    }
    return renameWithoutFlag(folderFd, from.constData(), to.constData(), support);
}

} // namespace runtime::posix
