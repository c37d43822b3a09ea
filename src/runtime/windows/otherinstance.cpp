// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/otherinstance.h"

#include "runtime/windows/scopedhandle.h"

#include <QString>

#include <limits>
#include <optional>
#include <vector>
#include <windows.h>

namespace runtime {

namespace {

// The full path of the program the process runs; nothing where it cannot be read.
std::optional<QString> imagePath(HANDLE process)
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (int attempt = 0; attempt < 6; ++attempt) {
        auto length = DWORD(buffer.size());
        if (::QueryFullProcessImageNameW(process, 0, buffer.data(), &length))
            return QString::fromWCharArray(buffer.data(), int(length));
        if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            return std::nullopt;
        buffer.resize(buffer.size() * 4);
    }
    return std::nullopt;
}

QString fileNameOf(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('\\')) + 1);
}

} // namespace

// Another copy is the same program file or one started under the same name (another
// installation of it, say); Windows compares names without regard to case. Where the process
// cannot be looked at, a live process could be one.
bool mayBeAnotherInstance(qint64 processId)
{
    if (processId <= 0 || processId > std::numeric_limits<DWORD>::max())
        return false;
    if (DWORD(processId) == ::GetCurrentProcessId())
        return false;
    const windows::Handle process(
        ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(processId)));
    if (!process.isValid())
        return ::GetLastError() != ERROR_INVALID_PARAMETER;
    DWORD exitCode = 0;
    if (::GetExitCodeProcess(process.get(), &exitCode) && exitCode != STILL_ACTIVE)
        return false;
    const std::optional<QString> other = imagePath(process.get());
    const std::optional<QString> own = imagePath(::GetCurrentProcess());
    if (!other || !own)
        return true;
    return fileNameOf(*other).compare(fileNameOf(*own), Qt::CaseInsensitive) == 0;
}

} // namespace runtime
