// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <utility>

namespace runtime::posix {

// An open descriptor of a folder, closed with the object; AT_FDCWD (the working directory) is
// never closed.
class FolderDescriptor
{
public:
    FolderDescriptor() = default;
    explicit FolderDescriptor(int fd) : m_fd(fd) {}
    ~FolderDescriptor();
    FolderDescriptor(FolderDescriptor &&other) noexcept;
    FolderDescriptor &operator=(FolderDescriptor &&other) noexcept;
    FolderDescriptor(const FolderDescriptor &) = delete;
    FolderDescriptor &operator=(const FolderDescriptor &) = delete;

    int get() const { return m_fd; }
    // Gives up the descriptor to a new owner, which must close it.
    [[nodiscard]] int release() { return std::exchange(m_fd, -1); }
    bool isValid() const { return m_fd >= 0 || m_fd == workingDirectory(); }
    static int workingDirectory();

private:
    int m_fd = -1;
};

enum class FolderUse
{
    Lookup,  // names are looked up and renamed in it: the right to search it is enough
    Reading, // its entries are read
};

enum class LastPart
{
    Followed,    // a link there is followed to what it points to
    NotFollowed, // a link there is no folder: the open fails (ELOOP or ENOTDIR)
};

// Opens the folder at path. A path too long for one system call (over PATH_MAX bytes) is
// followed one component at a time, each relative to the folder before it, so a folder of any
// depth opens. On failure the descriptor is invalid and errno says why.
FolderDescriptor openFolder(const QByteArray &path, FolderUse use,
                            LastPart last = LastPart::Followed);

// The folder at path, and whether a link in the path's last part led to it: opened without
// following one there first, so that the answer comes from the open itself.
struct OpenedFolder
{
    FolderDescriptor descriptor;
    bool throughLink = false;
};
OpenedFolder openFolderTellingLinks(const QByteArray &path, FolderUse use);

} // namespace runtime::posix
