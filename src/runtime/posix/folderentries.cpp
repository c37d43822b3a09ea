// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/folderentries.h"

#include "runtime/namecodec.h"
#include "runtime/posix/directorystream.h"
#include "runtime/posix/entrykind.h"
#include "runtime/posix/errnomap.h"
#include "runtime/posix/folderdescriptor.h"
#include "runtime/posix/sameitem.h"

#include <cerrno>
#include <sys/stat.h>

namespace runtime {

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
    struct stat status;
    if (::fstat(entries.fd(), &status) != 0)
        throw systemError(errno, ErrorSubject::Folder, action);
    FolderListing listing{posix::identityOf(status), opened.throughLink, {}, {}};
    posix::listEntriesOfKind(entries, kind, listing);
    return listing;
}

std::vector<QString> listFolder(const QString &folder, EntryKind kind)
{
    return readFolder(folder, kind).names;
}

} // namespace runtime
