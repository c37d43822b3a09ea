// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/systemerror.h"

namespace runtime {

// Turns a system error code into a runtime error number and a readable description.
RuntimeError systemError(int code, ErrorSubject subject, const QString &action)
{
    const qint32 number = errorNumberFor(code, subject);
    // Tested on the mapped number, so each code that maps to 58 gives the same wording.
    const QString reason = number == errors::FileAlreadyExists
                               ? QStringLiteral("another item already bears that name")
                               : qt_error_string(code);
    return RuntimeError(number, action + QStringLiteral(": ") + reason);
}

} // namespace runtime
