// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/subfolderwalk.h"

#include "runtime/namecodec.h"
#include "runtime/paths.h"
#include "runtime/posix/errnomap.h"
#include "runtime/posix/folderdescriptor.h"
#include "runtime/systemerror.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace runtime {

namespace {

class DirectoryStream
{
public:
    explicit DirectoryStream(DIR *stream) : m_stream(stream) {}
    ~DirectoryStream() { ::closedir(m_stream); }
    DirectoryStream(const DirectoryStream &) = delete;
    DirectoryStream &operator=(const DirectoryStream &) = delete;

    DIR *get() const { return m_stream; }

private:
    DIR *m_stream;
};

// d_type rules out files and links without a stat; only what may be a folder is looked at,
// never through a link, and its device tells a mount point.
bool isFolderOnVolume(int folderFd, const dirent &entry, dev_t volume)
{
    if (entry.d_type != DT_DIR && entry.d_type != DT_UNKNOWN)
        return false;
    struct stat status;
    return ::fstatat(folderFd, entry.d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISDIR(status.st_mode) && status.st_dev == volume;
}

} // namespace

std::vector<QString> subfoldersToWalk(const QString &folder)
{
    const QString action = QStringLiteral("Cannot read folder %1").arg(quotedName(folder));
    if (!isRepresentableName(folder))
        throw posix::unrepresentableNameError(action);
    posix::FolderDescriptor descriptor =
        posix::openFolder(encodeName(folder), posix::FolderUse::Reading);
    struct stat own;
    if (!descriptor.isValid() || ::fstat(descriptor.get(), &own) != 0)
        throw systemError(errno, ErrorSubject::Folder, action);
    DIR *stream = ::fdopendir(descriptor.get());
    if (stream == nullptr)
        throw systemError(errno, ErrorSubject::Folder, action);
    // The stream owns the descriptor from here on.
    (void)descriptor.release();
    const DirectoryStream guard(stream);
    const int folderFd = ::dirfd(stream);

    std::vector<QString> names;
    for (;;) {
        errno = 0;
        const dirent *entry = ::readdir(stream);
        if (entry == nullptr)
            break;
        // Hidden names start with a dot, which also leaves out "." and "..".
        if (entry->d_name[0] == '.' || !isFolderOnVolume(folderFd, *entry, own.st_dev))
            continue;
        names.push_back(
            decodeName(QByteArrayView(&entry->d_name[0], qsizetype(std::strlen(entry->d_name)))));
    }
    if (errno != 0)
        throw systemError(errno, ErrorSubject::Folder, action);
    return names;
}

} // namespace runtime
