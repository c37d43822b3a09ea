// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// An item held open without delete sharing for as long as the hold lives, which Windows does
// not rename. POSIX renames open items, so there nothing is held and isHeld() is false.
class ItemHold
{
public:
    explicit ItemHold(const QString &path);
    ~ItemHold();
    ItemHold(const ItemHold &) = delete;
    ItemHold &operator=(const ItemHold &) = delete;

    bool isHeld() const { return m_held; }

private:
    void *m_handle = nullptr; // a HANDLE
    bool m_held = false;
};
