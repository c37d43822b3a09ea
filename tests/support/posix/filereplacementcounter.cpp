// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/filereplacementcounter.h"

// inotify is Linux's own; on another POSIX system the counter watches nothing.

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_LINUX
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>
#endif

// Counts the times an item of one name is made in, or moved into, a folder. The constructor sets
// an inotify watch on the folder, not on the file, because a watch on the file would stay with the
// old inode once another took its name. Events then queue in the kernel until count() drains them
// into a running total, so repeated calls never count one event twice. Closing the descriptor also
// ends the watch.
FileReplacementCounter::FileReplacementCounter(const QString &filePath)
    : m_name(QFile::encodeName(QFileInfo(filePath).fileName()))
{
#ifdef Q_OS_LINUX
    m_descriptor = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_descriptor < 0)
        return;
    m_watch = inotify_add_watch(m_descriptor,
                                QFile::encodeName(QFileInfo(filePath).absolutePath()).constData(),
                                IN_MOVED_TO | IN_CREATE);
#endif
}

FileReplacementCounter::~FileReplacementCounter()
{
#ifdef Q_OS_LINUX
    if (m_descriptor >= 0)
        close(m_descriptor);
#endif
}

int FileReplacementCounter::count()
{
#ifdef Q_OS_LINUX
    if (!isWatching())
        return m_count;
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t length = read(m_descriptor, buffer, sizeof buffer);
        if (length <= 0)
            break;
        // One read can return several events, each a header followed by len bytes of zero-padded
        // name.
        for (ssize_t offset = 0; offset < length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + offset);
            if (event->len > 0 && (event->mask & (IN_MOVED_TO | IN_CREATE)) &&
                std::strcmp(event->name, m_name.constData()) == 0)
                ++m_count;
            offset += ssize_t(sizeof(inotify_event)) + event->len;
        }
    }
#endif
    return m_count;
}
