// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/folderentries.h"

#include "runtime/dotname.h"
#include "runtime/paths.h"
#include "runtime/windows/errormap.h"
#include "runtime/windows/itemhandle.h"
#include "runtime/windows/scopedhandle.h"

#include <optional>
#include <utility>
#include <windows.h>

namespace runtime {

namespace {

// The folder opened as it is read, with what its handle tells.
struct HeldFolder
{
    windows::Handle handle;
    FolderListing listing;
};

HeldFolder holdFolder(const QString &folder, const QString &action)
{
    windows::Handle held = windows::openFolderToHold(folder, windows::Links::NotFollowed);
    std::optional<windows::HandleFacts> facts = windows::factsOf(held);
    const bool throughLink = facts && facts->isLink;
    if (throughLink) {
        held = windows::openFolderToHold(folder, windows::Links::Followed);
        facts = windows::factsOf(held);
    }
    if (!facts)
        throw windows::systemError(::GetLastError(), ErrorSubject::Folder, action);
    return {std::move(held), {facts->identity, throughLink, {}, {}}};
}

QString readAction(const QString &folder)
{
    return QStringLiteral("Cannot read folder %1").arg(quotedName(folder));
}

} // namespace

// The folder is held open while its entries are read, not to be renamed or deleted meanwhile,
// so that the identity taken from it is that of the folder whose entries are listed. Where
// another program holds it in a way that forbids this, it is read without that guard.
FolderListing readFolder(const QString &folder, EntryKind kind)
{
    const QString action = readAction(folder);
    HeldFolder held = holdFolder(folder, action);
    FolderListing &listing = held.listing;
    WIN32_FIND_DATAW data;
    const windows::FindHandle search = windows::searchEntries(folder, data, action);
    if (!search.isValid())
        return std::move(listing);
    do {
        if (isDotName(QStringView(static_cast<const wchar_t *>(data.cFileName))))
            continue;
        if (data.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM))
            continue;
        const bool isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (isFolder == (kind == EntryKind::Folder))
            listing.names.push_back(QString::fromWCharArray(data.cFileName));
    } while (::FindNextFileW(search.get(), &data));
    const DWORD error = ::GetLastError();
    if (error != ERROR_NO_MORE_FILES)
        throw windows::systemError(error, ErrorSubject::Folder, action);
    return std::move(listing);
}

std::vector<QString> listFolder(const QString &folder, EntryKind kind)
{
    return readFolder(folder, kind).names;
}

// Its first entry is looked for, and left unread: that is what tells a folder that can be
// listed here.
FolderListing lookAtFolder(const QString &folder)
{
    const QString action = readAction(folder);
    HeldFolder held = holdFolder(folder, action);
    WIN32_FIND_DATAW data;
    windows::searchEntries(folder, data, action);
    return std::move(held.listing);
}

} // namespace runtime
