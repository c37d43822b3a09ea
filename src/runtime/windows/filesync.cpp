// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/filesync.h"

#include "runtime/windows/errormap.h"

#include <QFileDevice>

#include <cerrno>
#include <cstring>
#include <io.h>
#include <string>
#include <windows.h>

namespace runtime {

bool syncToDisk(QFileDevice &file, QString &reason)
{
    // _commit flushes the file's buffers to the disk (FlushFileBuffers underneath).
    if (::_commit(file.handle()) == 0)
        return true;
    reason = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

bool moveOver(const QString &from, const QString &to, QString &reason)
{
    const std::wstring source = windows::nativePath(from);
    const std::wstring target = windows::nativePath(to);
    if (::MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) != 0)
        return true;
    reason = qt_error_string(int(::GetLastError()));
    return false;
}

} // namespace runtime
