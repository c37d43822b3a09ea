// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/subfolderwalk.h"

#include "runtime/namecodec.h"
#include "runtime/paths.h"
#include "runtime/posix/directorystream.h"
#include "runtime/posix/entrykind.h"
#include "runtime/posix/errnomap.h"
#include "runtime/posix/folderdescriptor.h"
#include "runtime/posix/sameitem.h"
#include "runtime/systemerror.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>

namespace runtime {

namespace {

// d_type rules out files and links without a stat; only what may be a folder is looked at,
// never through a link, and its device tells a mount point.
std::optional<ItemIdentity> folderOnVolume(int folderFd, const posix::DirectoryEntry &entry,
                                           dev_t volume)
{
    if (entry.type != DT_DIR && entry.type != DT_UNKNOWN)
        return std::nullopt;
    struct stat status;
    if (::fstatat(folderFd, entry.name.data(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISDIR(status.st_mode) || status.st_dev != volume)
        return std::nullopt;
    return posix::identityOf(status);
}

} // namespace

FolderToWalk readFolderToWalk(const QString &folder, const ItemIdentity &expected)
{
    const QString action = QStringLiteral("Cannot read folder %1").arg(quotedName(folder));
    // Whether a link led there is the folder list's to know, as readFolder tells it.
    struct stat own;
    posix::OpenedFolder opened = posix::openFolderToList(folder, action, own);
    // Looked at through the descriptor, which goes on naming the same folder whatever is put
    // at its path from now on.
    if (posix::identityOf(own) != expected)
        throw replacedFolderError(folder);
    posix::DirectoryStream entries(opened.descriptor, action);
    const int folderFd = entries.fd();
    FolderToWalk read{{}, {posix::identityOf(own), opened.throughLink, {}, {}}};
    entries.forEachVisible([&](const posix::DirectoryEntry &entry) {
        std::optional<QString> name;
        const auto decoded = [&]() -> const QString & {
            if (!name)
                name = decodeName(entry.name);
            return *name;
        };
        if (const std::optional<ItemIdentity> identity =
                folderOnVolume(folderFd, entry, own.st_dev))
            read.subfolders.push_back({decoded(), *identity});
        if (posix::kindOfEntry(folderFd, entry) == EntryKind::Folder)
            read.folderList.names.push_back(decoded());
    });
    return read;
}

} // namespace runtime
