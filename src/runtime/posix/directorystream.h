// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/posix/folderdescriptor.h"

#include <QByteArrayView>
#include <QString>

#include <memory>
#include <optional>

#if !defined(__linux__)
#include <dirent.h>
#endif

namespace runtime::posix {

// One entry as the folder gives it. name ends with a terminator, so that it can be handed to a
// system call as it is; it runs up to that terminator, not to a declared size: names of exFAT
// and NTFS volumes run to 765 bytes, past the 256 that dirent's d_name is declared with.
struct DirectoryEntry
{
    unsigned char type; // DT_REG, DT_DIR, ...; DT_UNKNOWN where the file system does not say
    quint64 number;     // the inode number the folder gives it, which need not be its item's
    QByteArrayView name;
};

// A folder's entries in the order the folder gives them. It takes over the folder's
// descriptor, or reads one that stays its owner's, from its start. Every failure throws
// RuntimeError whose description is the action given.
class DirectoryStream
{
public:
    DirectoryStream(FolderDescriptor &folder, QString action);
    // Whether the owner's descriptor was read before: one never read stands at its start.
    enum class Borrowed
    {
        Unread,
        ReadBefore,
    };
    DirectoryStream(int borrowedFd, Borrowed before, QString action);
    ~DirectoryStream();
    DirectoryStream(const DirectoryStream &) = delete;
    DirectoryStream &operator=(const DirectoryStream &) = delete;

    int fd() const { return m_fd; }

    // Calls visit(entry) for each entry that is not hidden: a name that starts with a dot,
    // which also leaves out "." and "..".
    template <typename Visit> void forEachVisible(Visit visit)
    {
        while (const std::optional<DirectoryEntry> entry = next()) {
            if (entry->name.front() != '.')
                visit(*entry);
        }
    }

private:
    // The next entry, or none after the last.
    std::optional<DirectoryEntry> next();

    int m_fd = -1;
    FolderDescriptor m_owned;
    QString m_action;
#if defined(__linux__)
    // The kernel's records, read a batch at a time straight into this buffer (left as it is
    // until read into): readdir's own stream would cost three more system calls a folder to
    // set up (fdopendir's checks).
    std::unique_ptr<char[]> m_buffer;
    long m_filled = 0;
    long m_at = 0;
#else
    DIR *m_stream = nullptr;
#endif
};

} // namespace runtime::posix
