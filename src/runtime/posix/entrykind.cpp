// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/posix/entrykind.h"

#include "runtime/namecodec.h"
#include "runtime/posix/localvolume.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace runtime::posix {

namespace {

std::optional<EntryKind> kindOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return EntryKind::PlainFile;
    if (S_ISDIR(mode))
        return EntryKind::Folder;
    return std::nullopt;
}

} // namespace

// d_type spares a stat per entry on the file systems that fill it in.
std::optional<EntryKind> kindOfEntry(int folderFd, const DirectoryEntry &entry)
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

std::vector<QString> namesOfKind(DirectoryStream &entries, EntryKind kind)
{
    std::vector<QString> names;
    const int folderFd = entries.fd();
    entries.forEachVisible([&](const DirectoryEntry &entry) {
        if (kindOfEntry(folderFd, entry) == kind)
            names.push_back(decodeName(entry.name));
    });
    return names;
}

void listEntriesOfKind(DirectoryStream &entries, EntryKind kind, FolderListing &listing)
{
    const int folderFd = entries.fd();
    if (kind != EntryKind::PlainFile || !isInPlaceLocalVolume(folderFd)) {
        listing.names = namesOfKind(entries, kind);
        return;
    }
    entries.forEachVisible([&](const DirectoryEntry &entry) {
        if (kindOfEntry(folderFd, entry) != kind)
            return;
        listing.names.push_back(decodeName(entry.name));
        listing.identities.push_back({listing.folder.volume, entry.number});
    });
}

} // namespace runtime::posix
