#include "takenname.h"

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

// The kernel keeps what a look-up found for a while, by spelling. On a file system that ignores
// case through FUSE (exfat-fuse) or the network, the entry of a spelling other than the item's
// own stays after the item is renamed away, and a plain lstat of that spelling still finds it
// for up to a second. AT_STATX_FORCE_SYNC makes the kernel ask the file system about what the
// name now stands for, which such file systems answer by the name: gone once the item has left
// it. Where nothing is kept the look-up goes to the file system anyway and costs no more than
// lstat; only a taken name costs a second question.
int checkNameTaken(const QByteArray &folder, const QByteArray &name)
{
    const QByteArray path = folder + name;
#if defined(__linux__) && defined(STATX_TYPE)
    struct statx status;
    const int result = ::statx(AT_FDCWD, path.constData(),
                               AT_SYMLINK_NOFOLLOW | AT_STATX_FORCE_SYNC, STATX_TYPE, &status);
    if (result == 0 || errno != ENOSYS)
        return answerOf(result);
#endif
    struct stat fallback;
    return answerOf(::lstat(path.constData(), &fallback));
}

} // namespace runtime::posix
