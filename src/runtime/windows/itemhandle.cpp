// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/windows/itemhandle.h"

#include "runtime/paths.h"
#include "runtime/windows/errormap.h"

namespace runtime::windows {

// Opens files and folders by path, reads volume serial and file index as an identity, and begins
// folder searches. The other openers go through openItem, and identityAt hands its result to
// factsOf. A failed open leaves its reason in the thread's last error, to be read before another
// system call replaces it; searchEntries throws instead.
Handle openItem(const QString &path, Links links, Sharing sharing)
{
    const DWORD share =
        FILE_SHARE_READ | FILE_SHARE_WRITE | (sharing == Sharing::All ? FILE_SHARE_DELETE : 0);
    // Without FILE_FLAG_BACKUP_SEMANTICS, CreateFileW cannot open a folder.
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS |
                        (links == Links::NotFollowed ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    return Handle(
        ::CreateFileW(nativePath(path).c_str(), 0, share, nullptr, OPEN_EXISTING, flags, nullptr));
}

Handle openFolderToHold(const QString &path, Links links)
{
    Handle folder = openItem(path, links, Sharing::NoDelete);
    // Only a sharing violation is retried, with delete sharing allowed; the folder is then open
    // but not pinned to its path.
    if (!folder.isValid() && ::GetLastError() == ERROR_SHARING_VIOLATION)
        folder = openItem(path, links);
    return folder;
}

std::optional<HandleFacts> factsOf(const Handle &item)
{
    BY_HANDLE_FILE_INFORMATION information;
    // An invalid handle makes no system call here, so the error of the failed open survives for
    // the caller.
    if (!item.isValid() || ::GetFileInformationByHandle(item.get(), &information) == 0)
        return std::nullopt;
    // Widened before the shift, as a DWORD has 32 bits: high 1 and low 2 give 0x100000002.
    return HandleFacts{{information.dwVolumeSerialNumber,
                        (quint64(information.nFileIndexHigh) << 32) | information.nFileIndexLow},
                       (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0};
}

std::optional<ItemIdentity> identityAt(const QString &path, Links links)
{
    // The temporary handle closes after this statement, so the identity is a snapshot and holds
    // nothing in place.
    const std::optional<HandleFacts> facts = factsOf(openItem(path, links));
    if (!facts)
        return std::nullopt;
    return facts->identity;
}

FindHandle searchEntries(const QString &folder, WIN32_FIND_DATAW &data, const QString &action)
{
    FindHandle search(::FindFirstFileExW(nativePath(joinPath(folder, QStringLiteral("*"))).c_str(),
                                         FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                         0));
    if (!search.isValid()) {
        const DWORD error = ::GetLastError();
        // No match at all means an empty folder, returned as an invalid search.
        if (error != ERROR_FILE_NOT_FOUND)
            throw systemError(error, ErrorSubject::Folder, action);
    }
    return search;
}

} // namespace runtime::windows
