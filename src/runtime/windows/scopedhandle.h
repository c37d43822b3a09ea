// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <utility>
#include <windows.h>

namespace runtime::windows {

// A handle of the system, closed with the object by the call that closes its kind.
template <BOOL(WINAPI *Close)(HANDLE)> class ScopedHandle
{
public:
    ScopedHandle() = default;
    explicit ScopedHandle(HANDLE handle) : m_handle(handle) {}
    ~ScopedHandle() { reset(); }
    ScopedHandle(ScopedHandle &&other) noexcept : m_handle(std::exchange(other.m_handle, nullptr))
    {
    }
    ScopedHandle &operator=(ScopedHandle &&other) noexcept
    {
        if (this != &other) {
            reset();
            m_handle = std::exchange(other.m_handle, nullptr);
        }
        return *this;
    }
    ScopedHandle(const ScopedHandle &) = delete;
    ScopedHandle &operator=(const ScopedHandle &) = delete;

    HANDLE get() const { return m_handle; }
    // The calls that open give one of two values for nothing opened.
    bool isValid() const { return m_handle != nullptr && m_handle != INVALID_HANDLE_VALUE; }

private:
    void reset()
    {
        if (isValid())
            Close(m_handle);
        m_handle = nullptr;
    }

    HANDLE m_handle = nullptr;
};

// A file, folder or process opened by CreateFileW or OpenProcess.
using Handle = ScopedHandle<::CloseHandle>;
// A search begun by FindFirstFileExW.
using FindHandle = ScopedHandle<::FindClose>;

} // namespace runtime::windows
