// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/posix/noreplacerename.h"

#include "runtime/posix/sameitem.h"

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

bool refusesFlag(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP;
}

// The new name, made ours by a call that fails where anything bears it: an empty file for
// anything but a folder, an empty folder for a folder, since a rename replaces only its own
// kind. mknodat makes the file without opening it, one request to a FUSE file system where an
// exclusive create takes three. The claim's identity, looked up at once: what is there then is
// a fresh empty item of ours, or the name is left alone as someone else's.
int claimName(int folderFd, const char *to, bool folder, struct stat &claim)
{
    const int made =
        folder ? ::mkdirat(folderFd, to, 0700) : ::mknodat(folderFd, to, S_IFREG | 0600, 0);
    if (made != 0)
        return errno;
    if (::fstatat(folderFd, to, &claim, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? EEXIST : errno;
    const bool fresh =
        claim.st_uid == ::geteuid() &&
        (folder ? S_ISDIR(claim.st_mode) : S_ISREG(claim.st_mode) && claim.st_size == 0);
    return fresh ? 0 : EEXIST;
}

bool isOurClaim(int folderFd, const char *to, const struct stat &claim)
{
    struct stat now;
    return ::fstatat(folderFd, to, &now, AT_SYMLINK_NOFOLLOW) == 0 && isSameItem(now, claim) &&
           (now.st_mode & S_IFMT) == (claim.st_mode & S_IFMT) &&
           (S_ISDIR(now.st_mode) || now.st_size == 0);
}

// Where the file system has neither the flag nor hard links (exFAT through FUSE), the new name
// is claimed first, and the item renamed onto that claim only: another program that makes the
// name at the same moment either finds it taken or takes it first, and then the claim fails,
// EEXIST. The claim goes to the file system itself (an exclusive create revalidates what the
// kernel keeps of the name), so a spelling that the case probe looked up a moment ago and that
// has lost its item since is free. What is left: a program that removes our claim and puts an
// item of its own in its place between the claim's look-up and the rename, microseconds apart.
int renameOntoClaim(int folderFd, const char *from, const char *to, bool folder)
{
    struct stat claim;
    const int claimed = claimName(folderFd, to, folder, claim);
    if (claimed != 0)
        return claimed;
    if (::renameat(folderFd, from, folderFd, to) == 0)
        return 0;
    const int error = errno;
    if (isOurClaim(folderFd, to, claim))
        ::unlinkat(folderFd, to, folder ? AT_REMOVEDIR : 0);
    return error;
}

// Without the flag. A second name made by link() is an atomic refusal where the file system has
// hard links; then the old name is dropped. Folders never take a second name, so a folder goes
// straight to the claim, and so does everything once a file's link was refused.
int renameWithoutFlag(int folderFd, const char *from, const char *to, NoReplaceSupport &support)
{
    struct stat item;
    if (::fstatat(folderFd, from, &item, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    const bool folder = S_ISDIR(item.st_mode);
    if (!support.linkRefused && !folder) {
        if (::linkat(folderFd, from, folderFd, to, 0) == 0) {
            if (::unlinkat(folderFd, from, 0) == 0)
                return 0;
            const int error = errno;
            ::unlinkat(folderFd, to, 0);
            return error;
        }
        if (errno == EEXIST)
            return EEXIST;
        // A file system without hard links says so in one of these; sshfs without them says
        // it has no such call.
        if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOTSUP || errno == ENOSYS)
            support.linkRefused = true;
    }
    return renameOntoClaim(folderFd, from, to, folder);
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
