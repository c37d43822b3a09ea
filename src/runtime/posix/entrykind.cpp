// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/posix/entrykind.h"

#include "runtime/namecodec.h"
#include "runtime/posix/errnomap.h"
#include "runtime/posix/localvolume.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace runtime::posix {

namespace {

// Sorts directory entries into plain files and folders and gathers the names of one kind into a
// listing. openFolderToList opens the folder and fills in its status, or throws; listEntriesOfKind
// then takes a stream of a folder's entries and asks kindOfEntry about each visible one. Whatever
// is neither a regular file nor a directory yields nullopt, which equals no requested kind and so
// drops out.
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
    // For a link d_type describes the link itself, and DT_UNKNOWN describes nothing, so both need
    // the stat below.
    case DT_LNK:
    case DT_UNKNOWN:
        break;
    default:
        return std::nullopt;
    }
    struct stat status;
    // Flags of 0 make fstatat follow a link, so st_mode is its target's.
    if (::fstatat(folderFd, entry.name.data(), &status, 0) != 0)
        return std::nullopt;
    return kindOfMode(status.st_mode);
}

OpenedFolder openFolderToList(const QString &folder, const QString &action, struct stat &status)
{
    if (!isRepresentableName(folder))
        throw unrepresentableNameError(action);
    OpenedFolder opened = openFolderTellingLinks(encodeName(folder), FolderUse::Reading);
    if (!opened.descriptor.isValid() || ::fstat(opened.descriptor.get(), &status) != 0)
        throw systemError(errno, ErrorSubject::Folder, action);
    return opened;
}

void listEntriesOfKind(DirectoryStream &entries, EntryKind kind, FolderListing &listing)
{
    const int folderFd = entries.fd();
    // Settled once for the whole stream, so identities gains either one element per added name, in
    // the same order, or none.
    const bool withIdentities = kind == EntryKind::PlainFile && isInPlaceLocalVolume(folderFd);
    entries.forEachVisible([&](const DirectoryEntry &entry) {
        if (kindOfEntry(folderFd, entry) != kind)
            return;
        listing.names.push_back(decodeName(entry.name));
        if (withIdentities)
            listing.identities.push_back({listing.folder.volume, entry.number});
    });
}

} // namespace runtime::posix
