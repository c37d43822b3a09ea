// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

namespace runtime {

// What tells one file-system item from every other while it exists, whatever its name: the
// device and inode number on POSIX, the volume serial number and file index on Windows.
struct ItemIdentity
{
    quint64 volume = 0;
    quint64 index = 0;

    friend bool operator==(const ItemIdentity &, const ItemIdentity &) = default;
};

} // namespace runtime
