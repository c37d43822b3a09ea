// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/folderfacts.h"

#include "runtime/otherinstance.h"
#include "runtime/paths.h"
#include "runtime/renametarget.h"
#include "runtime/windows/errormap.h"
#include "runtime/windows/twosteprename.h"

#include <QDir>

#include <vector>
#include <windows.h>

namespace runtime {

namespace {

struct ItemId
{
    DWORD volume = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;

    bool operator==(const ItemId &) const = default;
};

bool itemIdOf(const QString &path, DWORD extraFlags, ItemId &id)
{
    const HANDLE handle =
        ::CreateFileW(windows::nativePath(path).c_str(), 0,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | extraFlags, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION information;
    const bool known = ::GetFileInformationByHandle(handle, &information) != 0;
    ::CloseHandle(handle);
    if (known)
        id = {information.dwVolumeSerialNumber, information.nFileIndexHigh,
              information.nFileIndexLow};
    return known;
}

} // namespace

// SetCurrentDirectoryW keeps the full path name of what it was given, in the case it was
// given; GetFullPathNameW makes that same name without entering the folder.
QString folderAsWorkingDirectory(const QString &path)
{
    const QString action = QStringLiteral("Cannot open folder %1").arg(quotedName(path));
    const std::wstring native = windows::nativePath(path);
    const DWORD attributes = ::GetFileAttributesW(native.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        throw windows::systemError(::GetLastError(), ErrorSubject::Folder, action);
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        throw windows::systemError(ERROR_DIRECTORY, ErrorSubject::Folder, action);
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length =
            ::GetFullPathNameW(native.c_str(), DWORD(buffer.size()), buffer.data(), nullptr);
        if (length == 0)
            throw windows::systemError(::GetLastError(), ErrorSubject::Folder, action);
        if (length < buffer.size()) {
            QString full =
                QDir::fromNativeSeparators(QString::fromWCharArray(buffer.data(), length));
            if (full.startsWith(QLatin1String("//?/")))
                full.remove(0, 4);
            // No trailing separator but at a drive root, as the working directory's path.
            while (full.size() > 3 && full.endsWith(QLatin1Char('/')))
                full.chop(1);
            return full;
        }
        buffer.resize(length);
    }
}

std::vector<QString> everyNameIn(const QString &folder)
{
    const QString action = QStringLiteral("Cannot read folder %1").arg(quotedName(folder));
    WIN32_FIND_DATAW data;
    const HANDLE handle =
        ::FindFirstFileExW(windows::nativePath(joinPath(folder, QStringLiteral("*"))).c_str(),
                           FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
    if (handle == INVALID_HANDLE_VALUE)
        throw windows::systemError(::GetLastError(), ErrorSubject::Folder, action);
    std::vector<QString> names;
    do {
        const QString name = QString::fromWCharArray(data.cFileName);
        if (name != QLatin1String(".") && name != QLatin1String(".."))
            names.push_back(name);
    } while (::FindNextFileW(handle, &data));
    const DWORD error = ::GetLastError();
    ::FindClose(handle);
    if (error != ERROR_NO_MORE_FILES)
        throw windows::systemError(error, ErrorSubject::Folder, action);
    return names;
}

// Windows looks names up without regard to case; a rename that changes case only is a clash
// only where another item answers to the new name.
CaseRule caseRuleOf(const QString &, const QString &)
{
    return CaseRule::Insensitive;
}

NameLimit nameLimitOf(const QString &folder)
{
    DWORD longest = 0;
    const QString root = QDir::toNativeSeparators(folder.left(3));
    if (!::GetVolumeInformationW(reinterpret_cast<const wchar_t *>(root.utf16()), nullptr, 0,
                                 nullptr, &longest, nullptr, nullptr, 0) ||
        longest == 0)
        return {};
    return {NameLimit::Count::CodeUnits, qsizetype(longest)};
}

std::optional<RuntimeError> knownRenameFault(const NameLimit &limit, const RenameBlocker &,
                                             const QString &oldPath, const QString &newPath,
                                             QStringView newName)
{
    if (limit.count == NameLimit::Count::Unknown || newName.size() <= limit.longest)
        return std::nullopt;
    return windows::systemError(ERROR_FILENAME_EXCED_RANGE, ErrorSubject::Item,
                                cannotRenameText(oldPath, newPath));
}

// A folder's read-only attribute does not protect its entries, and what the volume allows shows
// only when a rename is tried.
RenameBlocker renameBlockerOf(const QString &)
{
    return {};
}

bool isSameFolderItem(const QString &path, const QString &folder)
{
    ItemId item;
    ItemId wanted;
    return itemIdOf(path, FILE_FLAG_OPEN_REPARSE_POINT, item) && itemIdOf(folder, 0, wanted) &&
           item == wanted;
}

bool folderPathsIgnoreCase()
{
    return true;
}

} // namespace runtime
