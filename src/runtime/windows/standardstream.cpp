// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/standardstream.h"

#include <io.h>
#include <windows.h>

namespace runtime {

namespace {

// The console's handle behind the stream, or nullptr where it goes to a file or a pipe.
HANDLE consoleOf(std::FILE *stream)
{
    const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || ::GetConsoleMode(handle, &mode) == 0)
        return nullptr;
    return handle;
}

} // namespace

// A console shows UTF-16 as it is; its code page would lose every letter outside it.
void writeToStream(std::FILE *stream, const QString &text)
{
    std::fflush(stream);
    if (const HANDLE console = consoleOf(stream)) {
        DWORD written = 0;
        ::WriteConsoleW(console, reinterpret_cast<const wchar_t *>(text.utf16()),
                        DWORD(text.size()), &written, nullptr);
        return;
    }
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fflush(stream);
}

bool isTerminal(std::FILE *stream)
{
    return consoleOf(stream) != nullptr;
}

} // namespace runtime
