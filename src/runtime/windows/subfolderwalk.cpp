// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/subfolderwalk.h"

#include "runtime/paths.h"
#include "runtime/windows/errormap.h"

#include <windows.h>

namespace runtime {

namespace {

class FindHandle
{
public:
    explicit FindHandle(HANDLE handle) : m_handle(handle) {}
    ~FindHandle() { ::FindClose(m_handle); }
    FindHandle(const FindHandle &) = delete;
    FindHandle &operator=(const FindHandle &) = delete;

private:
    HANDLE m_handle;
};

bool isDotName(const wchar_t *name)
{
    return name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0));
}

// Links, junctions and the folders that another volume is mounted on are all reparse points:
// none is gone into.
bool isFolderToWalk(const WIN32_FIND_DATAW &data)
{
    const DWORD attributes = data.dwFileAttributes;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
           (attributes &
            (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) == 0 &&
           !isDotName(data.cFileName);
}

} // namespace

std::vector<QString> subfoldersToWalk(const QString &folder)
{
    const QString action = QStringLiteral("Cannot read folder %1").arg(quotedName(folder));
    WIN32_FIND_DATAW data;
    const HANDLE handle =
        ::FindFirstFileExW(windows::nativePath(joinPath(folder, QStringLiteral("*"))).c_str(),
                           FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND)
            return {};
        throw windows::systemError(error, ErrorSubject::Folder, action);
    }
    const FindHandle guard(handle);

    std::vector<QString> names;
    do {
        if (isFolderToWalk(data))
            names.push_back(QString::fromWCharArray(data.cFileName));
    } while (::FindNextFileW(handle, &data));
    const DWORD error = ::GetLastError();
    if (error != ERROR_NO_MORE_FILES)
        throw windows::systemError(error, ErrorSubject::Folder, action);
    return names;
}

} // namespace runtime
