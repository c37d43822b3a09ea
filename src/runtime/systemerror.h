// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/runtimeerror.h"

#include <QString>

namespace runtime {

// A system's "not found" says "file not found" (53) of an item but "path not found" (76) of a
// folder one opens.
enum class ErrorSubject
{
    Item,
    Folder,
};

// The runtime error number for an error code of the operating system: errno on POSIX,
// GetLastError() on Windows. Each platform's folder defines it.
qint32 errorNumberFor(int code, ErrorSubject subject);

// A RuntimeError whose description is the action, a colon and the system's reason for code,
// e.g. `Cannot rename "a" to "b": Permission denied`.
RuntimeError systemError(int code, ErrorSubject subject, const QString &action);

} // namespace runtime
