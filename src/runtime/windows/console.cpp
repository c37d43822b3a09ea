// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/console.h"

#include <QByteArray>

#include <algorithm>
#include <io.h>
#include <windows.h>

// After windows.h, which it needs.
#include <shellapi.h>

namespace runtime {

namespace {

// The system handle behind a C stream, or null when it has none: a windowed program started
// from a console without redirection gets no standard handles (the C runtime then gives -2).
HANDLE handleOf(std::FILE *stream)
{
    const int descriptor = _fileno(stream);
    if (descriptor < 0)
        return nullptr;
    const intptr_t handle = _get_osfhandle(descriptor);
    if (handle == -1 || handle == -2 || handle == 0)
        return nullptr;
    // The C runtime hands the handle over as an integer; no other form of it is to be had.
    return reinterpret_cast<HANDLE>(handle); // NOLINT(performance-no-int-to-ptr)
}

bool isConsole(HANDLE handle)
{
    DWORD mode = 0;
    return ::GetConsoleMode(handle, &mode) != 0;
}

void writeConsole(HANDLE console, const QString &text)
{
    const auto *units = reinterpret_cast<const wchar_t *>(text.utf16());
    qsizetype left = text.size();
    while (left > 0) {
        // Consoles take large writes badly on some systems: a few thousand units at a time.
        const DWORD chunk = DWORD(std::min<qsizetype>(left, 4096));
        DWORD written = 0;
        if (::WriteConsoleW(console, units, chunk, &written, nullptr) == 0 || written == 0)
            return;
        units += written;
        left -= written;
    }
}

// The console of the program that started this one, for as long as one write takes: a
// program that stays attached would be ended when that console window is closed. A process
// that is attached to a console already (Wine attaches a windowed program to its parent's)
// writes to that one and stays as it was.
void writeToParentConsole(const QString &text)
{
    const bool attached = ::AttachConsole(ATTACH_PARENT_PROCESS) != 0;
    if (!attached && ::GetLastError() != ERROR_ACCESS_DENIED)
        return;
    const HANDLE console =
        ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, 0, nullptr);
    if (console != INVALID_HANDLE_VALUE) {
        writeConsole(console, text);
        ::CloseHandle(console);
    }
    if (attached)
        ::FreeConsole();
}

} // namespace

std::optional<QStringList> systemArguments()
{
    int count = 0;
    wchar_t **arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (arguments == nullptr)
        return std::nullopt;
    QStringList list;
    list.reserve(count);
    for (int i = 0; i < count; ++i)
        list.append(QString::fromWCharArray(arguments[i]));
    ::LocalFree(arguments);
    return list;
}

void writeText(std::FILE *stream, const QString &text)
{
    std::fflush(stream);
    const HANDLE handle = handleOf(stream);
    if (handle == nullptr) {
        if (stream == stdout || stream == stderr)
            writeToParentConsole(text);
        return;
    }
    if (isConsole(handle)) {
        writeConsole(handle, text);
        return;
    }
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fflush(stream);
}

bool isTerminal(std::FILE *stream)
{
    const HANDLE handle = handleOf(stream);
    return handle != nullptr && isConsole(handle);
}

} // namespace runtime
