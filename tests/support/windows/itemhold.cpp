// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/itemhold.h"

#include <QDir>

#include <windows.h>

// Keeps an item open until destruction, leaving out FILE_SHARE_DELETE so that Windows refuses to
// rename or delete it; FILE_FLAG_BACKUP_SEMANTICS lets the open work on folders too.
ItemHold::ItemHold(const QString &path)
{
    m_handle = ::CreateFileW(QDir::toNativeSeparators(path).toStdWString().c_str(), GENERIC_READ,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    m_held = m_handle != INVALID_HANDLE_VALUE;
}

ItemHold::~ItemHold()
{
    if (m_held)
        ::CloseHandle(m_handle);
}
