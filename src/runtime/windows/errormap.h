// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/paths.h"
#include "runtime/runtimeerror.h"
#include "runtime/systemerror.h"

#include <QString>

#include <string>
#include <windows.h>

namespace runtime::windows {

// runtime::systemError for a GetLastError() code, which is a DWORD.
inline RuntimeError systemError(unsigned long code, ErrorSubject subject, const QString &action)
{
    return runtime::systemError(int(code), subject, action);
}

// Whether a step's error says that another item bears the name it went to.
inline bool isTaken(unsigned long error)
{
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
}

// The path with the system's separators, as the Win32 calls take it.
std::wstring nativePath(const QString &path);

} // namespace runtime::windows
