// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/otherinstance.h"

#include "runtime/posix/sameitem.h"

#include <QByteArray>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <sys/types.h>
#include <unistd.h>

namespace runtime {

namespace {

#if defined(__linux__)
// The name the kernel gives the process's program, from the file it was started as; anyone
// may read it, where the program's file can only be looked at in one's own processes.
std::optional<QByteArray> commandName(const QByteArray &processFolder)
{
    const int fd = ::open((processFolder + "/comm").constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    char buffer[64];
    const ssize_t length = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    if (length <= 0)
        return std::nullopt;
    return QByteArray(buffer, length).trimmed();
}
#endif

} // namespace

// Another copy is the same program file or one started under the same name (another
// installation of it, say). Where /proc cannot say, a live process could be one.
bool mayBeAnotherInstance(qint64 processId)
{
    if (processId <= 0 || processId > std::numeric_limits<pid_t>::max())
        return false;
    const auto pid = pid_t(processId);
    if (pid == ::getpid())
        return false;
    if (::kill(pid, 0) != 0 && errno == ESRCH)
        return false;
#if defined(__linux__)
    const QByteArray folder = "/proc/" + QByteArray::number(processId);
    if (posix::sameItem(AT_FDCWD, "/proc/self/exe", (folder + "/exe").constData(),
                        posix::Links::Followed))
        return true;
    const std::optional<QByteArray> own = commandName("/proc/self");
    const std::optional<QByteArray> other = commandName(folder);
    return !own || !other || *own == *other;
#else
    return true;
#endif
}

} // namespace runtime
