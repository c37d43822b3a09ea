// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <vector>

namespace bench {

// The system-call floor of a run: one no-replace rename per item with a precomputed new name
// and nothing else. Names resolve against the working directory unless they are full paths.
// A failed rename ends the benchmark, since it would make the figure meaningless.
// Renames each old name to its new one, refusing to replace unless noReplace is false (for a
// file system that has no such flag).
void renameFloor(const std::vector<QByteArray> &oldNames, const std::vector<QByteArray> &newNames,
                 bool noReplace = true);

// The same renames, each after one look at the item under its old name (an lstat), as an undo
// must make to touch an item only while it is still the one the run renamed.
void lookAndRenameFloor(const std::vector<QByteArray> &oldNames,
                        const std::vector<QByteArray> &newNames);

} // namespace bench
