// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/platformfacts.h"

#include <QFile>
#include <QProcess>

#ifdef Q_OS_WIN
#include <QDir>
#include <QFileInfo>

#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platformfacts {

#ifdef Q_OS_WIN

namespace {

// Gives tests one set of questions and helpers with two implementations, chosen at compile time:
// Windows and everything else. The questions tell a test what it may expect of the platform, and
// the helpers make files, folders, links and FIFOs through native calls where Qt's would not do.
// Helpers report failure by false, and idOfAnEndedProcess by 0. A function added to one branch
// needs its twin in the other; only renameCaseOnly is shared.
std::wstring native(const QByteArray &path)
{
    return QDir::toNativeSeparators(QString::fromUtf8(path)).toStdWString();
}

} // namespace

bool foldersIgnoreCase()
{
    return true;
}

bool hasFifos()
{
    return false;
}

bool namesAreBytes()
{
    return false;
}

bool permissionsDoNotApply()
{
    return true;
}

bool isSuperUser()
{
    return false;
}

qint64 idOfAnEndedProcess()
{
    QProcess ended;
    ended.start(QStringLiteral("cmd.exe"), {QStringLiteral("/c"), QStringLiteral("exit")});
    if (!ended.waitForStarted())
        return 0;
    // The id has to be read before the wait, because QProcess reports 0 once the process is no
    // longer running.
    const qint64 id = ended.processId();
    return ended.waitForFinished() ? id : 0;
}

bool hasLoopDevicesAndFuse()
{
    return false;
}

bool foldersDeeperThanAPathExist()
{
    return false;
}

bool settingsKeysIgnoreCase()
{
    return true;
}

bool shipsSvgPlugin()
{
    return false;
}

bool workingDirectoryCanBeRemoved()
{
    return false;
}

QString noSuchItemReason()
{
    return qt_error_string(ERROR_FILE_NOT_FOUND).trimmed();
}

QString notAFolderReason()
{
    return qt_error_string(ERROR_DIRECTORY).trimmed();
}

QByteArray textLines(QByteArray lines)
{
    // Expects bare "\n" endings: "a\n" becomes "a\r\n", but "a\r\n" would become "a\r\r\n".
    return lines.replace("\n", "\r\n");
}

bool makeRawFolder(const QByteArray &path)
{
    return ::CreateDirectoryW(native(path).c_str(), nullptr) != 0;
}

bool makeRawFile(const QByteArray &path)
{
    // CREATE_NEW fails when the name is taken, so an existing file is never emptied.
    const HANDLE file = ::CreateFileW(native(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    return file != INVALID_HANDLE_VALUE && ::CloseHandle(file) != 0;
}

bool makeFifo(const QByteArray &)
{
    return false;
}

bool makeSymbolicLink(const QString &target, const QString &link)
{
    // Windows distinguishes links to folders from links to files, so a folder target must exist
    // before its link is made.
    const DWORD flags = (QFileInfo(target).isDir() ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) |
                        SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    // Wine's reports success and makes nothing, so the link is looked for.
    return ::CreateSymbolicLinkW(QDir::toNativeSeparators(link).toStdWString().c_str(),
                                 QDir::toNativeSeparators(target).toStdWString().c_str(),
                                 flags) != 0 &&
           QFileInfo(link).isSymLink();
}

bool symbolicLinksMayBeRefused()
{
    return true;
}

bool hide(const QString &path)
{
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    // The present attributes are read first so that adding the hidden one keeps the others. The
    // failure value has to be ruled out before it is used as a set of bits.
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           ::SetFileAttributesW(name.c_str(), attributes | FILE_ATTRIBUTE_HIDDEN) != 0;
}

#else

bool foldersIgnoreCase()
{
    return false;
}

bool hasFifos()
{
    return true;
}

bool namesAreBytes()
{
    return true;
}

bool permissionsDoNotApply()
{
    // Root passes the permission checks for reading and writing, so tests that expect a refusal
    // cannot get one. The effective user is what counts.
    return ::geteuid() == 0;
}

bool isSuperUser()
{
    return ::geteuid() == 0;
}

qint64 idOfAnEndedProcess()
{
    QProcess ended;
    ended.start(QStringLiteral("true"), QStringList());
    if (!ended.waitForStarted())
        return 0;
    const qint64 id = ended.processId();
    // Waiting also collects the child, so the id no longer belongs to a zombie. The system may
    // later give it to another process.
    return ended.waitForFinished() ? id : 0;
}

bool hasLoopDevicesAndFuse()
{
#ifdef Q_OS_LINUX
    // Speaks for the platform only; whether the tools and rights are there must be found out
    // separately.
    return true;
#else
    return false;
#endif
}

bool foldersDeeperThanAPathExist()
{
    return true;
}

bool settingsKeysIgnoreCase()
{
    return false;
}

bool shipsSvgPlugin()
{
    return true;
}

bool workingDirectoryCanBeRemoved()
{
    return true;
}

QString noSuchItemReason()
{
    return qt_error_string(ENOENT);
}

QString notAFolderReason()
{
    return qt_error_string(ENOTDIR);
}

QByteArray textLines(QByteArray lines)
{
    return lines;
}

bool makeRawFolder(const QByteArray &path)
{
    // The bytes reach the system unchanged, so names that are not valid UTF-8 can be made too.
    return ::mkdir(path.constData(), 0755) == 0;
}

bool makeRawFile(const QByteArray &path)
{
    // O_EXCL makes the call fail on an existing name instead of opening that file.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    return fd >= 0 && ::close(fd) == 0;
}

bool makeFifo(const QByteArray &path)
{
    return ::mkfifo(path.constData(), 0644) == 0;
}

bool makeSymbolicLink(const QString &target, const QString &link)
{
    return QFile::link(target, link);
}

bool symbolicLinksMayBeRefused()
{
    return false;
}

bool hide(const QString &path)
{
    // Hidden items are marked by a leading dot in the name here, so there is no attribute to set
    // and only existence is checked.
    return QFile::exists(path);
}

#endif

bool renameCaseOnly(const QString &from, const QString &to)
{
    // Goes by way of a third name, since QFile::rename refuses an existing target and, where case
    // is ignored, the new spelling can count as one: "a.txt", "a.txt.case-rename", "A.txt".
    const QString temporary = from + QStringLiteral(".case-rename");
    if (!QFile::rename(from, temporary))
        return false;
    if (QFile::rename(temporary, to))
        return true;
    // Tries to put the old name back, so that a failed second step does not leave the item under
    // the temporary one.
    QFile::rename(temporary, from);
    return false;
}

} // namespace platformfacts
