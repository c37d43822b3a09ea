// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/posix/directorystream.h"

#include "runtime/systemerror.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <dirent.h>
#include <unistd.h>
#include <utility>

namespace runtime::posix {

namespace {

#if defined(__linux__)
// As large as readdir's own batch, so that a folder costs as many reads as it did through it.
constexpr long BufferSize = 32768;
#endif

} // namespace

DirectoryStream::DirectoryStream(FolderDescriptor &folder, QString action)
    : m_fd(folder.get()), m_owned(std::move(folder)), m_action(std::move(action))
{
#if defined(__linux__)
    m_buffer = std::make_unique_for_overwrite<char[]>(BufferSize);
#else
    m_stream = ::fdopendir(m_fd);
    if (m_stream == nullptr)
        throw systemError(errno, ErrorSubject::Folder, m_action);
    // The stream closes the descriptor now.
    (void)m_owned.release();
#endif
}

DirectoryStream::DirectoryStream(int borrowedFd, Borrowed before, QString action)
    : m_fd(borrowedFd), m_action(std::move(action))
{
#if defined(__linux__)
    if (before == Borrowed::ReadBefore && ::lseek(m_fd, 0, SEEK_SET) != 0)
        throw systemError(errno, ErrorSubject::Folder, m_action);
    m_buffer = std::make_unique_for_overwrite<char[]>(BufferSize);
#else
    (void)before;
    // A stream of its own, which closes its copy of the descriptor; the copy shares the
    // position, so the stream starts over.
    const int copy = ::dup(borrowedFd);
    if (copy < 0 || (m_stream = ::fdopendir(copy)) == nullptr) {
        const int error = errno;
        if (copy >= 0)
            ::close(copy);
        throw systemError(error, ErrorSubject::Folder, m_action);
    }
    ::rewinddir(m_stream);
#endif
}

#if defined(__linux__)
DirectoryStream::~DirectoryStream() = default;
#else
DirectoryStream::~DirectoryStream()
{
    if (m_stream != nullptr)
        ::closedir(m_stream);
}
#endif

#if defined(__linux__)
std::optional<DirectoryEntry> DirectoryStream::next()
{
    if (m_at >= m_filled) {
        const ssize_t read = ::getdents64(m_fd, m_buffer.get(), BufferSize);
        // A folder removed while open reads as ENOENT on some file systems: its end, as readdir
        // and POSIX take it, not a failure.
        if (read == 0 || (read < 0 && errno == ENOENT))
            return std::nullopt;
        if (read < 0)
            throw systemError(errno, ErrorSubject::Folder, m_action);
        m_filled = long(read);
        m_at = 0;
    }
    // The kernel aligns each record for struct dirent64, which is how readdir reads it too.
    const char *record = m_buffer.get() + m_at;
    const auto *entry = reinterpret_cast<const struct dirent64 *>(record);
    m_at += entry->d_reclen;
    const char *name = &entry->d_name[0];
    return DirectoryEntry{entry->d_type, quint64(entry->d_ino),
                          QByteArrayView(name, qsizetype(std::strlen(name)))};
}
#else
std::optional<DirectoryEntry> DirectoryStream::next()
{
    errno = 0;
    const dirent *entry = ::readdir(m_stream);
    if (entry == nullptr) {
        if (errno != 0)
            throw systemError(errno, ErrorSubject::Folder, m_action);
        return std::nullopt;
    }
    const char *name = &entry->d_name[0];
    return DirectoryEntry{entry->d_type, quint64(entry->d_ino),
                          QByteArrayView(name, qsizetype(std::strlen(name)))};
}
#endif

} // namespace runtime::posix
