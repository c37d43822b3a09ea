// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/tempfolder.h"

#include "runtime/namecodec.h"

#include <QDir>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Builds a folder tree from typed entry strings and reads it back in the same notation, using
// POSIX calls on raw bytes so that names which are not UTF-8 survive. create() hands the entries
// to createEntry() in order, which picks a system call by the two-character prefix; the first
// failure ends the loop and is described from errno. listing() walks the tree through listInto().
// The destructor removes everything through removeTree().
QString templateIn(const QString &parent)
{
    const QString folder = parent.isEmpty() ? QDir::tempPath() : parent;
    return folder + QStringLiteral("/namesmith-test-XXXXXX");
}

bool writeFile(const QByteArray &path, const QByteArray &contents)
{
    // O_EXCL makes a name given twice fail with EEXIST instead of overwriting the first file.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, contents.constData(), contents.size()) == contents.size();
    return ::close(fd) == 0 && written;
}

// A file that cannot be opened yields a marker as its contents, so a listing still names it, as in
// "f:a=<unreadable>".
QByteArray readFile(const QByteArray &path)
{
    QByteArray contents;
    const int fd = ::open(path.constData(), O_RDONLY);
    if (fd < 0)
        return "<unreadable>";
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
        contents.append(buffer, got);
    ::close(fd);
    return contents;
}

bool makeSocket(const QByteArray &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path as long as sun_path is refused too, which leaves room for the final zero that
    // address{} supplies.
    if (size_t(path.size()) >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(address.sun_path, path.constData(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    // bind makes the item in the file system, and it stays there after the descriptor is closed.
    const bool bound =
        ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

// folder is the path to open, relative the same place as shown in the entries. It is empty at the
// top, so a folder Sub lists as "d:Sub" and a file in it as "f:Sub/IN.TXT=i".
void listInto(const QByteArray &folder, const QByteArray &relative, QByteArrayList &entries)
{
    DIR *stream = ::opendir(folder.constData());
    if (stream == nullptr) {
        entries.append("?:" + relative + " (unreadable)");
        return;
    }
    while (const dirent *entry = ::readdir(stream)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        const QByteArray path = folder + '/' + name;
        const QByteArray shown = relative.isEmpty() ? name : relative + '/' + name;
        struct stat status;
        // lstat does not follow links, so a link to a folder is listed as a link and the walk
        // cannot leave the tree or loop.
        if (::lstat(path.constData(), &status) != 0) {
            entries.append("?:" + shown);
        } else if (S_ISREG(status.st_mode)) {
            entries.append("f:" + shown + '=' + readFile(path));
        } else if (S_ISDIR(status.st_mode)) {
            entries.append("d:" + shown);
            listInto(path, shown, entries);
        } else if (S_ISLNK(status.st_mode)) {
            char target[4096];
            const ssize_t length = ::readlink(path.constData(), target, sizeof target);
            // readlink adds no final zero, so the length bounds the text; its -1 on failure
            // becomes an empty target.
            entries.append("l:" + shown + "->" + QByteArray(target, std::max<ssize_t>(length, 0)));
        } else if (S_ISFIFO(status.st_mode)) {
            entries.append("p:" + shown);
        } else if (S_ISSOCK(status.st_mode)) {
            entries.append("s:" + shown);
        } else {
            entries.append("?:" + shown);
        }
    }
    ::closedir(stream);
}

// QTemporaryDir goes by decoded names and cannot remove entries whose names are not UTF-8.
void removeTree(const QByteArray &path)
{
    struct stat status;
    if (::lstat(path.constData(), &status) != 0)
        return;
    // Entries can be removed only from a folder that is writable and searchable, so its mode is
    // restored first. A link to a folder takes the other branch, and its target is left alone.
    if (S_ISDIR(status.st_mode)) {
        ::chmod(path.constData(), 0755);
        if (DIR *stream = ::opendir(path.constData())) {
            // Names are gathered before anything is removed, so the folder does not change while
            // it is read and no stream stays open during the recursion.
            QByteArrayList names;
            while (const dirent *entry = ::readdir(stream)) {
                const QByteArray name(entry->d_name);
                if (name != "." && name != "..")
                    names.append(name);
            }
            ::closedir(stream);
            for (const QByteArray &name : names)
                removeTree(path + '/' + name);
        }
        ::rmdir(path.constData());
    } else {
        ::unlink(path.constData());
    }
}

} // namespace

TempFolder::TempFolder(const QString &parent)
    : m_dir(templateIn(parent)), m_path(runtime::encodeName(m_dir.path()))
{
    // Removal is left to removeTree() alone.
    m_dir.setAutoRemove(false);
}

TempFolder::~TempFolder()
{
    if (m_dir.isValid())
        removeTree(m_path);
}

QString TempFolder::path() const
{
    return runtime::decodeName(m_path);
}

bool TempFolder::create(const QByteArrayList &entries)
{
    for (const QByteArray &entry : entries) {
        if (!createEntry(entry)) {
            m_error =
                QStringLiteral("cannot make %1: %2")
                    .arg(QString::fromUtf8(entry), QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
    }
    return true;
}

bool TempFolder::createEntry(const QByteArray &entry)
{
    const QByteArray kind = entry.left(2);
    const QByteArray rest = entry.mid(2);
    if (kind == "f:") {
        // The first '=' divides name from contents: "f:a=b=c" makes a file a holding "b=c", and
        // "f:a" an empty file, which lists as "f:a=".
        const qsizetype equals = rest.indexOf('=');
        const QByteArray name = equals < 0 ? rest : rest.left(equals);
        return writeFile(m_path + '/' + name, equals < 0 ? QByteArray() : rest.mid(equals + 1));
    }
    if (kind == "d:")
        return ::mkdir((m_path + '/' + rest).constData(), 0755) == 0;
    if (kind == "l:") {
        const qsizetype arrow = rest.indexOf("->");
        // Above 0 rules out both a missing arrow (-1) and an empty name (0). The target is stored
        // as written, so a relative one counts from the link's own folder.
        return arrow > 0 && ::symlink(rest.mid(arrow + 2).constData(),
                                      (m_path + '/' + rest.left(arrow)).constData()) == 0;
    }
    if (kind == "h:") {
        const qsizetype arrow = rest.indexOf("->");
        // Unlike a symbolic link's target, this one is a place below the temporary folder and must
        // exist already.
        return arrow > 0 && ::link((m_path + '/' + rest.mid(arrow + 2)).constData(),
                                   (m_path + '/' + rest.left(arrow)).constData()) == 0;
    }
    if (kind == "p:")
        return ::mkfifo((m_path + '/' + rest).constData(), 0644) == 0;
    if (kind == "s:")
        return makeSocket(m_path + '/' + rest);
    // No system call has failed here, so errno is set for create() to report.
    errno = EINVAL;
    return false;
}

QByteArrayList TempFolder::listing() const
{
    QByteArrayList entries;
    listInto(m_path, QByteArray(), entries);
    // readdir promises no order; sorting whole entries groups them by kind, then by name.
    std::sort(entries.begin(), entries.end());
    return entries;
}

// Without write permission the folder can still be read and entered. Folders below it keep their
// own modes.
bool TempFolder::setWritable(bool writable)
{
    return ::chmod(m_path.constData(), writable ? 0755 : 0555) == 0;
}
