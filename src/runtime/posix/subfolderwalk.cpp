// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/subfolderwalk.h"

#include "runtime/namecodec.h"
#include "runtime/paths.h"
#include "runtime/posix/directorystream.h"
#include "runtime/posix/errnomap.h"
#include "runtime/posix/folderdescriptor.h"
#include "runtime/posix/sameitem.h"
#include "runtime/systemerror.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>

namespace runtime {

namespace {

// d_type rules out files and links without a stat; only what may be a folder is looked at,
// never through a link, and its device tells a mount point.
std::optional<ItemIdentity> folderOnVolume(int folderFd, const dirent &entry, dev_t volume)
{
    if (entry.d_type != DT_DIR && entry.d_type != DT_UNKNOWN)
        return std::nullopt;
    struct stat status;
    if (::fstatat(folderFd, entry.d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISDIR(status.st_mode) || status.st_dev != volume)
        return std::nullopt;
    return posix::identityOf(status);
}

} // namespace

std::vector<WalkedFolder> subfoldersToWalk(const QString &folder, const ItemIdentity &expected)
{
    const QString action = QStringLiteral("Cannot read folder %1").arg(quotedName(folder));
    if (!isRepresentableName(folder))
        throw posix::unrepresentableNameError(action);
    posix::FolderDescriptor descriptor =
        posix::openFolder(encodeName(folder), posix::FolderUse::Reading);
    struct stat own;
    if (!descriptor.isValid() || ::fstat(descriptor.get(), &own) != 0)
        throw systemError(errno, ErrorSubject::Folder, action);
    // Looked at through the descriptor, which goes on naming the same folder whatever is put
    // at its path from now on.
    if (posix::identityOf(own) != expected)
        throw replacedFolderError(folder);
    DIR *stream = ::fdopendir(descriptor.get());
    if (stream == nullptr)
        throw systemError(errno, ErrorSubject::Folder, action);
    // The stream owns the descriptor from here on.
    (void)descriptor.release();
    const posix::DirectoryStream guard(stream);
    const int folderFd = ::dirfd(stream);

    std::vector<WalkedFolder> folders;
    for (;;) {
        errno = 0;
        const dirent *entry = ::readdir(stream);
        if (entry == nullptr)
            break;
        // Hidden names start with a dot, which also leaves out "." and "..".
        if (entry->d_name[0] == '.')
            continue;
        const std::optional<ItemIdentity> identity = folderOnVolume(folderFd, *entry, own.st_dev);
        if (!identity)
            continue;
        folders.push_back(
            {decodeName(QByteArrayView(&entry->d_name[0], qsizetype(std::strlen(entry->d_name)))),
             *identity});
    }
    if (errno != 0)
        throw systemError(errno, ErrorSubject::Folder, action);
    return folders;
}

} // namespace runtime
