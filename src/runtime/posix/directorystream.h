// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/posix/folderdescriptor.h"
#include "runtime/systemerror.h"

#include <QByteArrayView>
#include <QString>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <utility>

namespace runtime::posix {

// A folder's entries as readdir gives them. It takes over the folder's descriptor and closes
// it with itself. Every failure throws RuntimeError whose description is the action given.
class DirectoryStream
{
public:
    DirectoryStream(FolderDescriptor &folder, QString action) : m_action(std::move(action))
    {
        m_stream = ::fdopendir(folder.get());
        if (m_stream == nullptr)
            throw systemError(errno, ErrorSubject::Folder, m_action);
        (void)folder.release();
    }
    ~DirectoryStream() { ::closedir(m_stream); }
    DirectoryStream(const DirectoryStream &) = delete;
    DirectoryStream &operator=(const DirectoryStream &) = delete;

    int fd() const { return ::dirfd(m_stream); }

    // Calls visit(entry, name) for each entry that is not hidden: a name that starts with a dot,
    // which also leaves out "." and "..". The name runs up to its terminator, not the array's
    // size: names of exFAT and NTFS volumes run to 765 bytes, past the 256 that d_name is
    // declared with.
    template <typename Visit> void forEachVisible(Visit visit)
    {
        for (;;) {
            errno = 0;
            const dirent *entry = ::readdir(m_stream);
            if (entry == nullptr)
                break;
            if (entry->d_name[0] == '.')
                continue;
            visit(*entry, QByteArrayView(&entry->d_name[0], qsizetype(std::strlen(entry->d_name))));
        }
        if (errno != 0)
            throw systemError(errno, ErrorSubject::Folder, m_action);
    }

private:
    DIR *m_stream = nullptr;
    QString m_action;
};

} // namespace runtime::posix
