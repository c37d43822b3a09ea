// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <vector>

namespace runtime {

// The names of the subfolders of folder that a walk through the tree goes down into: folders
// themselves, never a link to one (a link is renamed like any item, but what it points to may
// lie anywhere), none on another volume mounted inside, none hidden. In no particular order.
// Throws RuntimeError when the folder cannot be read.
std::vector<QString> subfoldersToWalk(const QString &folder);

} // namespace runtime
