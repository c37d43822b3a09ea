// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/posix/folderdescriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace runtime::posix {

namespace {

// Opens folders as owned descriptors, even where the path is too long for one system call.
// openFolder tries the whole path at once and falls back to openStepwise on ENAMETOOLONG;
// openFolderTellingLinks calls openFolder once or twice to learn whether the last part was a link.
// Both ways of opening take their flags from flagsFor. Failures come back as an invalid descriptor
// with the reason in errno, so callers must read errno before making other calls.
int flagsFor(FolderUse use, LastPart last = LastPart::Followed)
{
    const int noFollow = last == LastPart::NotFollowed ? O_NOFOLLOW : 0;
#ifdef O_PATH
    // O_PATH needs no read permission on the folder itself; where the platform lacks it, a lookup
    // opens for reading like any other use.
    if (use == FolderUse::Lookup)
        return O_PATH | O_DIRECTORY | O_CLOEXEC | noFollow;
#endif
    (void)use;
    return O_RDONLY | O_DIRECTORY | O_CLOEXEC | noFollow;
}

// Component by component; a run of separators counts as one, as in any path.
FolderDescriptor openStepwise(const QByteArray &path, FolderUse use, LastPart lastPart)
{
    FolderDescriptor current;
    qsizetype at = 0;
    bool opened = false;
    if (path.startsWith('/')) {
        current = FolderDescriptor(::open("/", flagsFor(FolderUse::Lookup)));
        if (!current.isValid())
            return current;
    } else {
        current = FolderDescriptor(FolderDescriptor::workingDirectory());
    }
    for (;;) {
        while (at < path.size() && path[at] == '/')
            ++at;
        if (at == path.size())
            break;
        qsizetype end = path.indexOf('/', at);
        if (end < 0)
            end = path.size();
        // Looks past trailing separators so that the last name is recognised: in "/a/b//", b ends
        // at 4 and next runs on to 6, the path's size, so b is opened with the caller's use and
        // lastPart.
        qsizetype next = end;
        while (next < path.size() && path[next] == '/')
            ++next;
        const bool last = next == path.size();
        const QByteArray component = path.mid(at, end - at);
        FolderDescriptor child(
            ::openat(current.get(), component.constData(),
                     last ? flagsFor(use, lastPart) : flagsFor(FolderUse::Lookup)));
        if (!child.isValid())
            return child;
        // The move closes the parent folder, which had to stay open until the child was opened
        // relative to it; a long path thus holds at most two descriptors at a time.
        current = std::move(child);
        opened = true;
        at = end;
    }
    // A path of separators alone names the root, opened above only for lookups.
    if (!opened)
        return FolderDescriptor(::openat(current.get(), ".", flagsFor(use, lastPart)));
    return current;
}

} // namespace

FolderDescriptor::~FolderDescriptor()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

FolderDescriptor::FolderDescriptor(FolderDescriptor &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
{
}

FolderDescriptor &FolderDescriptor::operator=(FolderDescriptor &&other) noexcept
{
    // Without this test a self-move would close the descriptor and then keep its number.
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

int FolderDescriptor::workingDirectory()
{
    return AT_FDCWD;
}

FolderDescriptor openFolder(const QByteArray &path, FolderUse use, LastPart last)
{
    FolderDescriptor folder(::open(path.constData(), flagsFor(use, last)));
    if (folder.isValid() || errno != ENAMETOOLONG)
        return folder;
    return openStepwise(path, use, last);
}

OpenedFolder openFolderTellingLinks(const QByteArray &path, FolderUse use)
{
    FolderDescriptor folder = openFolder(path, use, LastPart::NotFollowed);
    if (folder.isValid() || (errno != ELOOP && errno != ENOTDIR))
        return {std::move(folder), false};
    // Not a folder, or a link: only following it tells which.
    folder = openFolder(path, use, LastPart::Followed);
    // Read before the move below, which leaves folder at -1.
    const bool opened = folder.isValid();
    return {std::move(folder), opened};
}

} // namespace runtime::posix
