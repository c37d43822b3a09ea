// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QFileDevice;

namespace runtime {

// Puts what was written to the open file on the disk itself, past the system's caches; false,
// with the system's reason in `reason`, when the system refuses. Each platform's folder
// defines it.
bool syncToDisk(QFileDevice &file, QString &reason);

// Renames the closed file at `from` to `to` in the same folder, taking the place of a file
// there in one step; false, with the system's reason, when the system refuses.
bool moveOver(const QString &from, const QString &to, QString &reason);

} // namespace runtime
