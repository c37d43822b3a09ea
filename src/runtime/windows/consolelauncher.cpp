// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
// namesmith.com, the console's way into namesmith.exe. A console finds namesmith.com before
// namesmith.exe when the user types "namesmith", and cmd does not wait for a windowed program:
// this console program starts namesmith.exe beside it with the same arguments, waits for it
// and ends with its exit status, so the prompt comes back after the program's text and
// %ERRORLEVEL% holds its status. namesmith.exe writes to this console itself (it attaches to
// its parent's); files and pipes the output is redirected to are handed on to it.
#include <cstdio>
#include <string>
#include <windows.h>

namespace {

// The command line after the program's own name, split off as the C runtime splits argv[0].
const wchar_t *argumentsOf(const wchar_t *line)
{
    bool quoted = false;
    for (; *line != L'\0'; ++line) {
        if (*line == L'"')
            quoted = !quoted;
        else if (!quoted && (*line == L' ' || *line == L'\t'))
            break;
    }
    while (*line == L' ' || *line == L'\t')
        ++line;
    return line;
}

// namesmith.exe in this program's own folder.
std::wstring programBeside()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return path.substr(0, path.find_last_of(L'.')) + L".exe";
}

// A redirected standard handle (a file, a pipe) goes on to the program; a console handle does
// not, since the program attaches to this console and writes UTF-16 to it.
HANDLE handedOn(DWORD which)
{
    const HANDLE handle = ::GetStdHandle(which);
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr || ::GetConsoleMode(handle, &mode) != 0)
        return nullptr;
    ::SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    return handle;
}

} // namespace

int main()
{
    const std::wstring program = programBeside();
    std::wstring line = L"\"" + program + L"\" " + argumentsOf(::GetCommandLineW());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = handedOn(STD_INPUT_HANDLE);
    startup.hStdOutput = handedOn(STD_OUTPUT_HANDLE);
    startup.hStdError = handedOn(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    if (::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                         &startup, &process) == 0) {
        std::fwprintf(stderr, L"namesmith: cannot start %ls (Windows error %lu)\n", program.c_str(),
                      ::GetLastError());
        return 1;
    }
    ::CloseHandle(process.hThread);
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1;
    ::GetExitCodeProcess(process.hProcess, &status);
    ::CloseHandle(process.hProcess);
    return int(status);
}
