// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/folderentries.h"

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

    HANDLE get() const { return m_handle; }

private:
    HANDLE m_handle;
};

bool isDotName(const wchar_t *name)
{
    return name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0));
}

} // namespace

std::vector<QString> listFolder(const QString &folder, EntryKind kind)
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
        if (isDotName(data.cFileName))
            continue;
        if (data.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM))
            continue;
        const bool isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (isFolder == (kind == EntryKind::Folder))
            names.push_back(QString::fromWCharArray(data.cFileName));
    } while (::FindNextFileW(handle, &data));
    const DWORD error = ::GetLastError();
    if (error != ERROR_NO_MORE_FILES)
        throw windows::systemError(error, ErrorSubject::Folder, action);
    return names;
}

} // namespace runtime
