// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/workingdirectory.h"

#include "runtime/windows/errormap.h"

#include <QDir>

#include <vector>
#include <windows.h>

namespace runtime {

// Reads and sets the working directory, which the whole process shares, with '/' separators on the
// caller's side and native ones towards Windows.
QString currentWorkingDirectory()
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = ::GetCurrentDirectoryW(DWORD(buffer.size()), buffer.data());
        if (length == 0) {
            throw windows::systemError(::GetLastError(), ErrorSubject::Folder,
                                       QStringLiteral("Cannot read the working directory"));
        }
        // On success the length leaves out the terminating null; in a buffer too small it is the
        // size needed, null included. A path of 300 units first gives 301, then 300 in a buffer of
        // 301.
        if (length < buffer.size())
            return QDir::fromNativeSeparators(QString::fromWCharArray(buffer.data(), length));
        buffer.resize(length);
    }
}

void changeWorkingDirectory(const QString &path)
{
    if (!::SetCurrentDirectoryW(windows::nativePath(path).c_str())) {
        throw windows::systemError(::GetLastError(), ErrorSubject::Folder,
                                   QStringLiteral("Cannot open folder %1").arg(quotedName(path)));
    }
}

} // namespace runtime
