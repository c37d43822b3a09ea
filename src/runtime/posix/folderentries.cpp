// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/folderentries.h"

#include "runtime/namecodec.h"
#include "runtime/posix/directorystream.h"
#include "runtime/posix/errnomap.h"
#include "runtime/posix/folderdescriptor.h"
#include "runtime/posix/sameitem.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>

namespace runtime {

namespace {

std::optional<EntryKind> kindOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return EntryKind::PlainFile;
    if (S_ISDIR(mode))
        return EntryKind::Folder;
    return std::nullopt;
}

// A link counts as what it points to; a dangling one, or one that cannot be followed, as
// nothing. d_type spares a stat per entry on the file systems that fill it in.
std::optional<EntryKind> kindOfEntry(int folderFd, const dirent &entry)
{
    switch (entry.d_type) {
    case DT_REG:
        return EntryKind::PlainFile;
    case DT_DIR:
        return EntryKind::Folder;
    case DT_LNK:
    case DT_UNKNOWN:
        break;
    default:
        return std::nullopt;
    }
    struct stat status;
    if (::fstatat(folderFd, entry.d_name, &status, 0) != 0)
        return std::nullopt;
    return kindOfMode(status.st_mode);
}

} // namespace

FolderListing readFolder(const QString &folder, EntryKind kind)
{
    const QString action = QStringLiteral("Cannot read folder %1").arg(quotedName(folder));
    if (!isRepresentableName(folder))
        throw posix::unrepresentableNameError(action);
    posix::OpenedFolder opened =
        posix::openFolderTellingLinks(encodeName(folder), posix::FolderUse::Reading);
    posix::FolderDescriptor &descriptor = opened.descriptor;
    if (!descriptor.isValid())
        throw systemError(errno, ErrorSubject::Folder, action);
    DIR *stream = ::fdopendir(descriptor.get());
    if (stream == nullptr)
        throw systemError(errno, ErrorSubject::Folder, action);
    // The stream owns the descriptor from here on.
    (void)descriptor.release();
    const posix::DirectoryStream guard(stream);
    const int folderFd = ::dirfd(stream);
    struct stat status;
    if (::fstat(folderFd, &status) != 0)
        throw systemError(errno, ErrorSubject::Folder, action);

    FolderListing listing{posix::identityOf(status), opened.throughLink, {}};
    std::vector<QString> &names = listing.names;
    for (;;) {
        errno = 0;
        const dirent *entry = ::readdir(stream);
        if (entry == nullptr)
            break;
        // Hidden names start with a dot, which also leaves out "." and "..".
        if (entry->d_name[0] == '.')
            continue;
        // Up to its terminator, not the array's size: names of exFAT and NTFS volumes run to
        // 765 bytes, past the 256 that d_name is declared with.
        if (kindOfEntry(folderFd, *entry) == kind)
            names.push_back(decodeName(
                QByteArrayView(&entry->d_name[0], qsizetype(std::strlen(entry->d_name)))));
    }
    if (errno != 0)
        throw systemError(errno, ErrorSubject::Folder, action);
    return listing;
}

std::vector<QString> listFolder(const QString &folder, EntryKind kind)
{
    return readFolder(folder, kind).names;
}

} // namespace runtime
