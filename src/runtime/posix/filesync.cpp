// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/filesync.h"

#include <QFile>
#include <QFileDevice>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace runtime {

// Flushes a file to disk and renames one path over another; both functions return true on success
// and otherwise put the system's error text into reason, which success leaves untouched. fsync
// covers only what has reached the descriptor, so buffered data must be flushed first.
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

bool moveOver(const QString &from, const QString &to, QString &reason)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    reason = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

} // namespace runtime
