// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <vector>

namespace runtime {

enum class EntryKind
{
    PlainFile, // regular files (and links to them); no hidden or special files
    Folder,    // folders (and links to them); no hidden ones, never "." or ".."
};

// The names (not paths) of one folder's entries of that kind, in no particular order.
// Throws RuntimeError when the folder cannot be read.
std::vector<QString> listFolder(const QString &folder, EntryKind kind);

} // namespace runtime
