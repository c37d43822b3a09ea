// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace runtime {

// The process's working directory as a full path with '/' separators and no trailing one
// except at the root. Throws RuntimeError when it cannot be read (e.g. it was removed).
QString currentWorkingDirectory();

// Makes path the working directory; throws RuntimeError naming the folder and the reason.
void changeWorkingDirectory(const QString &path);

} // namespace runtime
