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
#include <sys/vfs.h>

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

// The file systems whose entries carry the very inode number a look at the item gives. Others
// need not: FUSE volumes and overlays may number an entry otherwise than its item.
bool entriesTellIdentity(int folderFd)
{
#if defined(__linux__)
    constexpr long Ext = 0xEF53;
    constexpr long Xfs = 0x58465342;
    constexpr long Tmpfs = 0x01021994;
    struct statfs volume;
    if (::fstatfs(folderFd, &volume) != 0)
        return false;
    const long type = long(volume.f_type);
    return type == Ext || type == Xfs || type == Tmpfs;
#else
    static_cast<void>(folderFd);
    return false;
#endif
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

    FolderListing listing{posix::identityOf(status), opened.throughLink, {}, {}};
    const bool withIdentities = kind == EntryKind::PlainFile && entriesTellIdentity(folderFd);
    entries.forEachVisible([&](const dirent &entry, QByteArrayView name) {
        if (kindOfEntry(folderFd, entry) != kind)
            return;
        listing.names.push_back(decodeName(name));
        if (withIdentities)
            listing.identities.push_back({listing.folder.volume, quint64(entry.d_ino)});
    });
    return listing;
}

std::vector<QString> listFolder(const QString &folder, EntryKind kind)
{
    return readFolder(folder, kind).names;
}

} // namespace runtime
