// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/folderentries.h"
#include "runtime/posix/directorystream.h"

#include <optional>

namespace runtime::posix {

// What an entry of the folder of folderFd is to the lists: a link counts as what it points to;
// a dangling one, one that cannot be followed, and any special file as nothing.
std::optional<EntryKind> kindOfEntry(int folderFd, const DirectoryEntry &entry);

} // namespace runtime::posix
