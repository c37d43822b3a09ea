// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/itemhold.h"

#include <QDir>

#include <windows.h>

ItemHold::ItemHold(const QString &path)
{
    const HANDLE handle = ::CreateFileW(QDir::toNativeSeparators(path).toStdWString().c_str(),
                                        GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    m_held = handle != INVALID_HANDLE_VALUE;
    m_handle = reinterpret_cast<std::intptr_t>(handle);
}

ItemHold::~ItemHold()
{
    if (m_held)
        ::CloseHandle(reinterpret_cast<HANDLE>(m_handle));
}
