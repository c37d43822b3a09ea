#include "noreplacerename.h"

#include "takenname.h"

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
int renameWithFlag(const char *from, const char *to)
{
#if defined(__linux__) && defined(SYS_renameat2)
    // Called through syscall() because older C libraries lack the renameat2 wrapper.
    if (::syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return 0;
    return errno;
#elif defined(__APPLE__)
    if (::renamex_np(from, to, RENAME_EXCL) == 0)
        return 0;
    return errno;
#else
    (void)from;
    (void)to;
    return ENOSYS;
#endif
}

bool isFolder(const char *path)
{
    struct stat status;
    return ::lstat(path, &status) == 0 && S_ISDIR(status.st_mode);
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
int renameWithoutFlag(const QByteArray &from, const QByteArray &to, NoReplaceSupport &support)
{
    if (!support.linkRefused) {
        if (::linkat(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), 0) == 0) {
            if (::unlink(from.constData()) == 0)
                return 0;
            const int error = errno;
            ::unlink(to.constData());
            return error;
        }
        if (errno == EEXIST)
            return EEXIST;
        // Folders never take a second name, so only a file's refusal says the file system
        // has no hard links.
        if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOTSUP)
            support.linkRefused = !isFolder(from.constData());
    }
    const qsizetype nameStart = to.lastIndexOf('/') + 1;
    const int taken = checkNameTaken(to.left(nameStart), to.mid(nameStart));
    if (taken != 0)
        return taken;
    if (::rename(from.constData(), to.constData()) == 0)
        return 0;
    return errno;
}

} // namespace

int renameNoReplace(const QByteArray &from, const QByteArray &to, NoReplaceSupport &support)
{
    if (!support.flagRefused) {
        const int error = renameWithFlag(from.constData(), to.constData());
        if (!refusesFlag(error))
            return error;
        support.flagRefused = true;
    }
    return renameWithoutFlag(from, to, support);
}

} // namespace runtime::posix
