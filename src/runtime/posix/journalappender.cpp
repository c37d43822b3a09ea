// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/journalappender.h"

#include "runtime/posix/localvolume.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace runtime {

namespace {

QString systemReason(int number)
{
    return QString::fromLocal8Bit(std::strerror(number));
}

// The room set aside at a time: a run of a few renames costs a page, one of a hundred
// thousand a handful of steps.
qint64 roomAfter(qint64 capacity)
{
    constexpr qint64 First = qint64(256) * 1024;
    constexpr qint64 Largest = qint64(16) * 1024 * 1024;
    return std::clamp(capacity, First, Largest);
}

// Records are copied into the file through a shared mapping of room set aside (allocated, so
// that a full disk shows when the room is taken and never as a fault while a record is
// copied): a record then costs no system call, which a write() per rename made a sizeable part
// of the run. The page holds the record the moment it is copied, for any process to read and
// past a kill of this one. Only where the room is written in place and no other writer can
// cut it: elsewhere, or where the room cannot be set aside or mapped, each record is one
// write() of its line.
class MappedJournal final : public JournalAppender
{
public:
    MappedJournal(QString path, int descriptor, qint64 length, bool mayMap)
        : m_path(std::move(path)), m_descriptor(descriptor), m_length(length), m_capacity(length),
          m_mapping(mayMap)
    {
    }

    ~MappedJournal() override
    {
        unmap();
        // Should the room stay, the reader leaves it out as it does a torn line.
        if (m_capacity != m_length)
            static_cast<void>(::ftruncate(m_descriptor, m_length));
        ::close(m_descriptor);
    }

    MappedJournal(const MappedJournal &) = delete;
    MappedJournal &operator=(const MappedJournal &) = delete;

    void append(QByteArrayView line) override
    {
        if (m_mapping && (m_length + line.size() <= m_capacity || makeRoom(line.size()))) {
            copyLine(line);
            return;
        }
        writeLine(line);
    }

private:
    // The newline last: a kill during the copy leaves a line without its end, which the reader
    // leaves out, where a newline copied first could end a line with a hole in it.
    void copyLine(QByteArrayView line)
    {
        char *at = m_map + (m_length - m_mapStart);
        std::memcpy(at, line.data(), std::size_t(line.size() - 1));
        // Also for another process reading meanwhile, on processors that reorder stores.
        std::atomic_thread_fence(std::memory_order_release);
        at[line.size() - 1] = line.back();
        m_length += line.size();
    }

    void writeLine(QByteArrayView line)
    {
        const ssize_t written =
            ::pwrite(m_descriptor, line.data(), std::size_t(line.size()), off_t(m_length));
        if (written == line.size()) {
            m_length += line.size();
            m_capacity = std::max(m_capacity, m_length);
            return;
        }
        const int number = written < 0 ? errno : ENOSPC;
        // A part that went out ends no line; the next open cuts it should this fail too.
        static_cast<void>(::ftruncate(m_descriptor, m_length));
        throw journalError(QStringLiteral("write to"), m_path, systemReason(number));
    }

    bool makeRoom(qint64 needed)
    {
        unmap();
        const qint64 capacity = m_length + std::max(roomAfter(m_capacity), needed);
        const long page = ::sysconf(_SC_PAGESIZE);
        const qint64 mapStart = m_length - m_length % page;
        if (roomSetAside(capacity)) {
            void *map = ::mmap(nullptr, std::size_t(capacity - mapStart), PROT_READ | PROT_WRITE,
                               MAP_SHARED, m_descriptor, off_t(mapStart));
            if (map != MAP_FAILED) {
                m_map = static_cast<char *>(map);
                m_mapStart = mapStart;
                m_capacity = capacity;
                return true;
            }
        }
        // The records go on as writes; a full disk shows in the first of them.
        m_mapping = false;
        if (::ftruncate(m_descriptor, m_length) == 0)
            m_capacity = m_length;
        return false;
    }

    bool roomSetAside(qint64 capacity) const
    {
#if defined(__linux__)
        return ::posix_fallocate(m_descriptor, off_t(m_length), off_t(capacity - m_length)) == 0;
#else
        static_cast<void>(capacity);
        return false;
#endif
    }

    void unmap()
    {
        if (m_map)
            ::munmap(m_map, std::size_t(m_capacity - m_mapStart));
        m_map = nullptr;
    }

    QString m_path;
    int m_descriptor;
    // The end of the last whole line, and of the file with the room set aside after it.
    qint64 m_length;
    qint64 m_capacity;
    bool m_mapping;
    // The file from m_mapStart (a page boundary) to m_capacity.
    char *m_map = nullptr;
    qint64 m_mapStart = 0;
};

} // namespace

std::unique_ptr<JournalAppender> openJournalAppender(const QString &path, qint64 wholeLength)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (descriptor < 0)
        throw journalError(QStringLiteral("open"), path, systemReason(errno));
    // Another writer's open would cut the room this one's records are copied into, and the
    // next copy into a page past the end of the file would end the program. Where no lock can
    // be had at all (a network share without its lock service), the records are written.
    const bool locked = ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
    if (!locked && errno == EWOULDBLOCK) {
        ::close(descriptor);
        throw journalError(QStringLiteral("open"), path,
                           QStringLiteral("another copy of Namesmith is writing to it"));
    }
    struct stat status
    {
    };
    if (::fstat(descriptor, &status) != 0 ||
        (status.st_size != wholeLength && ::ftruncate(descriptor, off_t(wholeLength)) != 0)) {
        const int number = errno;
        ::close(descriptor);
        throw journalError(QStringLiteral("repair"), path, systemReason(number));
    }
    return std::make_unique<MappedJournal>(path, descriptor, wholeLength,
                                           locked && posix::isInPlaceLocalVolume(descriptor));
}

} // namespace runtime
