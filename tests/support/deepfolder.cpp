// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/deepfolder.h"

#include "runtime/namecodec.h"

#include <QByteArrayList>

// Windows has no calls relative to an open folder, and takes a full path of up to 32,767
// characters in every call: a folder only relative steps can reach does not exist there. The
// chain is never made, and isValid() says so.
#ifdef Q_OS_WIN

DeepFolder::DeepFolder(const QByteArray &parent) : m_parent(parent) {}
// The constructor sets only m_parent, so m_depth stays 0 and there is nothing to remove.
DeepFolder::~DeepFolder() = default;

QString DeepFolder::path() const
{
    return QString();
}

bool DeepFolder::makeFolder(const QByteArray &) const
{
    return false;
}

bool DeepFolder::makeFile(const QByteArray &, const QByteArray &) const
{
    return false;
}

QByteArrayList DeepFolder::listing() const
{
    return {};
}

#else

#include <algorithm>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens only a real folder: a file or a symbolic link in its place makes the call fail. This holds
// for the parent too, so a parent that is itself a link leaves the chain unmade.
constexpr int Flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Everything below name in parentFd, and name itself.
void removeAt(int parentFd, const QByteArray &name)
{
    struct stat status;
    // AT_SYMLINK_NOFOLLOW looks at a link itself, so a link to a folder is unlinked below as a
    // plain entry and its target is left alone.
    if (::fstatat(parentFd, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    if (!S_ISDIR(status.st_mode)) {
        ::unlinkat(parentFd, name.constData(), 0);
        return;
    }
    const int fd = ::openat(parentFd, name.constData(), Flags);
    if (fd >= 0) {
        if (DIR *stream = ::fdopendir(fd)) {
            // The names are copied out before the first removal, because what readdir() returns is
            // unspecified for entries removed during the walk, and its entry may be overwritten by
            // the next call.
            QByteArrayList names;
            while (const dirent *entry = ::readdir(stream)) {
                const QByteArray child(entry->d_name);
                if (child != "." && child != "..")
                    names.append(child);
            }
            // fdopendir() took over fd, so dirfd() gives the descriptor to step from and
            // closedir() closes it. One stream stays open for each level of the recursion.
            for (const QByteArray &child : names)
                removeAt(::dirfd(stream), child);
            ::closedir(stream);
        } else {
            ::close(fd);
        }
    }
    ::unlinkat(parentFd, name.constData(), AT_REMOVEDIR);
}

QByteArray readAll(int fd)
{
    QByteArray contents;
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
        contents.append(buffer, got);
    return contents;
}

} // namespace

// Every level has the same 200-byte name, within the usual limit of 255 for one name, so m_level
// and m_depth are enough to walk the chain again.
DeepFolder::DeepFolder(const QByteArray &parent) : m_parent(parent), m_level(200, 'd')
{
    int fd = ::open(parent.constData(), Flags);
    m_path = parent;
    // Each level adds 201 bytes. With a PATH_MAX of 4096 and a parent of 20 bytes, 21 levels give
    // 4241, not yet over 4296, and the 22nd gives 4442. The extra 200 puts even the folder that
    // holds the deepest one at PATH_MAX bytes or more.
    while (fd >= 0 && m_path.size() <= PATH_MAX + 200) {
        if (::mkdirat(fd, m_level.constData(), 0755) != 0)
            break;
        const int next = ::openat(fd, m_level.constData(), Flags);
        ::close(fd);
        // The level counts as made even if opening it failed, so the destructor still removes it;
        // fd is then -1, which ends the loop and leaves m_valid false.
        fd = next;
        m_path += '/' + m_level;
        ++m_depth;
    }
    m_valid = fd >= 0 && m_path.size() > PATH_MAX + 200;
    if (fd >= 0)
        ::close(fd);
}

DeepFolder::~DeepFolder()
{
    const int fd = ::open(m_parent.constData(), Flags);
    // With m_depth 0 no level was made here, and an entry of that name which was there before must
    // stay.
    if (fd >= 0 && m_depth > 0)
        removeAt(fd, m_level);
    if (fd >= 0)
        ::close(fd);
}

QString DeepFolder::path() const
{
    return runtime::decodeName(m_path);
}

// Walks down from the parent again at each call and hands the caller a descriptor to close, or -1.
// Check isValid() first: in a chain that stopped early the walk ends at a higher folder, and with
// m_depth 0 at the parent itself.
int DeepFolder::openDeepest() const
{
    int fd = ::open(m_parent.constData(), Flags);
    for (int i = 0; i < m_depth && fd >= 0; ++i) {
        const int next = ::openat(fd, m_level.constData(), Flags);
        ::close(fd);
        fd = next;
    }
    return fd;
}

bool DeepFolder::makeFolder(const QByteArray &name) const
{
    const int fd = openDeepest();
    const bool made = fd >= 0 && ::mkdirat(fd, name.constData(), 0755) == 0;
    if (fd >= 0)
        ::close(fd);
    return made;
}

bool DeepFolder::makeFile(const QByteArray &name, const QByteArray &contents) const
{
    const int folder = openDeepest();
    if (folder < 0)
        return false;
    // O_EXCL makes an existing name a failure instead of overwriting it.
    const int fd =
        ::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    ::close(folder);
    if (fd < 0)
        return false;
    const bool written =
        ::write(fd, contents.constData(), size_t(contents.size())) == ssize_t(contents.size());
    // close() stands first so that the descriptor is closed even when the write fell short.
    return ::close(fd) == 0 && written;
}

QByteArrayList DeepFolder::listing() const
{
    QByteArrayList entries;
    const int fd = openDeepest();
    // Failures come back as "?:" entries, so a comparison with an expected listing shows them
    // instead of an empty folder.
    if (fd < 0)
        return {"?:cannot open the deepest folder"};
    DIR *stream = ::fdopendir(fd);
    if (stream == nullptr) {
        ::close(fd);
        return {"?:cannot read the deepest folder"};
    }
    while (const dirent *entry = ::readdir(stream)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        struct stat status;
        if (::fstatat(::dirfd(stream), name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            entries.append("?:" + name);
        } else if (S_ISDIR(status.st_mode)) {
            entries.append("d:" + name);
        } else {
            const int file = ::openat(::dirfd(stream), name.constData(), O_RDONLY | O_CLOEXEC);
            entries.append("f:" + name + '=' + (file >= 0 ? readAll(file) : "?"));
            if (file >= 0)
                ::close(file);
        }
    }
    ::closedir(stream);
    // readdir() gives no fixed order. The prefix sorts first, so "d:b" comes before "f:a=x".
    std::sort(entries.begin(), entries.end());
    return entries;
}

#endif
