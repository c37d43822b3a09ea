// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/folderentries.h"

#include "runtime/paths.h"
#include "runtime/posix/directorystream.h"
#include "runtime/posix/entrykind.h"
#include "runtime/posix/folderdescriptor.h"
#include "runtime/posix/sameitem.h"

#include <sys/stat.h>

namespace runtime {

namespace {

// Reads a folder's identity and, where asked, the names of its entries of one kind. Each way in
// opens the folder through openFolderToList, which throws on failure, so an empty list of names
// does not stand for a folder that failed to open. readFolder goes on to stream the entries,
// listFolder keeps only its names, and lookAtFolder stops at the status.
QString readAction(const QString &folder)
{
    return QStringLiteral("Cannot read folder %1").arg(quotedName(folder));
}

} // namespace

FolderListing readFolder(const QString &folder, EntryKind kind)
{
    const QString action = readAction(folder);
    struct stat status;
    posix::OpenedFolder opened = posix::openFolderToList(folder, action, status);
    posix::DirectoryStream entries(opened.descriptor, action);
    // The folder's identity goes in before any entry is read, because listEntriesOfKind takes the
    // volume of each file identity from it.
    FolderListing listing{posix::identityOf(status), opened.throughLink, {}, {}};
    posix::listEntriesOfKind(entries, kind, listing);
    return listing;
}

std::vector<QString> listFolder(const QString &folder, EntryKind kind)
{
    return readFolder(folder, kind).names;
}

FolderListing lookAtFolder(const QString &folder)
{
    struct stat status;
    const posix::OpenedFolder opened = posix::openFolderToList(folder, readAction(folder), status);
    return {posix::identityOf(status), opened.throughLink, {}, {}};
}

} // namespace runtime
