// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/subfolderwalk.h"

#include "runtime/dotname.h"
#include "runtime/paths.h"
#include "runtime/windows/errormap.h"
#include "runtime/windows/itemhandle.h"
#include "runtime/windows/scopedhandle.h"

#include <windows.h>

namespace runtime {

namespace {

// Links, junctions and the folders that another volume is mounted on are all reparse points:
// none is gone into.
bool isFolderToWalk(const WIN32_FIND_DATAW &data)
{
    const DWORD attributes = data.dwFileAttributes;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
           (attributes &
            (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) == 0 &&
           !isDotName(QStringView(static_cast<const wchar_t *>(data.cFileName)));
}

// What readFolder lists as a folder.
bool isListedFolder(const WIN32_FIND_DATAW &data)
{
    return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
           (data.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) == 0 &&
           !isDotName(QStringView(static_cast<const wchar_t *>(data.cFileName)));
}

} // namespace

FolderToWalk readFolderToWalk(const QString &folder, const ItemIdentity &expected)
{
    const QString action = QStringLiteral("Cannot read folder %1").arg(quotedName(folder));
    // Held while it is read, so that it cannot be moved away from its path and another put
    // there between the look at it and the search.
    const windows::Handle held = windows::openFolderToHold(folder, windows::Links::NotFollowed);
    const std::optional<windows::HandleFacts> facts = windows::factsOf(held);
    if (!facts)
        throw windows::systemError(::GetLastError(), ErrorSubject::Folder, action);
    if (facts->isLink || facts->identity != expected)
        throw replacedFolderError(folder);
    FolderToWalk read{{}, {facts->identity, false, {}, {}}};
    WIN32_FIND_DATAW data;
    const windows::FindHandle search = windows::searchEntries(folder, data, action);
    if (!search.isValid())
        return read;
    do {
        if (isListedFolder(data))
            read.folderList.names.push_back(QString::fromWCharArray(data.cFileName));
        if (!isFolderToWalk(data))
            continue;
        // The search gives no file index: the folder is looked at itself, never through a
        // link put there since, and one that cannot be is not gone into.
        const QString name = QString::fromWCharArray(data.cFileName);
        if (const std::optional<ItemIdentity> identity =
                windows::identityAt(joinPath(folder, name), windows::Links::NotFollowed))
            read.subfolders.push_back({name, *identity});
    } while (::FindNextFileW(search.get(), &data));
    const DWORD error = ::GetLastError();
    if (error != ERROR_NO_MORE_FILES)
        throw windows::systemError(error, ErrorSubject::Folder, action);
    return read;
}

} // namespace runtime
