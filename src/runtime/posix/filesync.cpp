// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/filesync.h"

#include <QFileDevice>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace runtime {

bool syncToDisk(QFileDevice &file, QString &reason)
{
    int result = 0;
    do {
        result = ::fsync(file.handle());
    } while (result != 0 && errno == EINTR);
    if (result == 0)
        return true;
    reason = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

} // namespace runtime
