// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/filesync.h"

#include <QFileDevice>

#include <cerrno>
#include <cstring>
#include <io.h>

namespace runtime {

bool syncToDisk(QFileDevice &file, QString &reason)
{
    // _commit flushes the file's buffers to the disk (FlushFileBuffers underneath).
    if (::_commit(file.handle()) == 0)
        return true;
    reason = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

} // namespace runtime
