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
std::optional<EntryKind> kindOfEntry(int folderFd, const posix::DirectoryEntry &entry)
{
    switch (entry.type) {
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
    if (::fstatat(folderFd, entry.name.data(), &status, 0) != 0)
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
    posix::DirectoryStream entries(descriptor, action);
    const int folderFd = entries.fd();
    struct stat status;
    if (::fstat(folderFd, &status) != 0)
        throw systemError(errno, ErrorSubject::Folder, action);

    FolderListing listing{posix::identityOf(status), opened.throughLink, {}};
    entries.forEachVisible([&](const posix::DirectoryEntry &entry) {
        if (kindOfEntry(folderFd, entry) == kind)
            listing.names.push_back(decodeName(entry.name));
    });
    return listing;
}

std::vector<QString> listFolder(const QString &folder, EntryKind kind)
{
    return readFolder(folder, kind).names;
}

} // namespace runtime
