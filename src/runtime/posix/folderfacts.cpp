// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/folderfacts.h"

#include "runtime/namecodec.h"
#include "runtime/otherinstance.h"
#include "runtime/paths.h"
#include "runtime/posix/errnomap.h"
#include "runtime/posix/foldercaseprobe.h"
#include "runtime/posix/folderdescriptor.h"
#include "runtime/posix/sameitem.h"
#include "runtime/posix/twosteprename.h"
#include "runtime/renametarget.h"

#include <QCoreApplication>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#if defined(__linux__)
#include <sys/vfs.h>
#endif
#include <unistd.h>

namespace runtime {

namespace {

QString openFolderAction(const QString &path)
{
    return QStringLiteral("Cannot open folder %1").arg(quotedName(path));
}

struct FreeDeleter
{
    void operator()(char *text) const { std::free(text); }
};

} // namespace

// chdir needs a folder the path leads to and the right to search it; getcwd then reads the
// path with every link resolved, which is what realpath gives. A folder deeper than one system
// call can name is entered by steps, as changeWorkingDirectory enters it; realpath cannot take
// its path, which is then kept as given, as the folder list gives it, its links resolved.
QString folderAsWorkingDirectory(const QString &path)
{
    if (!isRepresentableName(path))
        throw posix::unrepresentableNameError(openFolderAction(path));
    const QByteArray encoded = encodeName(path);
    const posix::FolderDescriptor folder = posix::openFolder(encoded, posix::FolderUse::Lookup);
    if (!folder.isValid())
        throw systemError(errno, ErrorSubject::Folder, openFolderAction(path));
    if (::faccessat(folder.get(), ".", X_OK, AT_EACCESS) != 0)
        throw systemError(errno, ErrorSubject::Folder, openFolderAction(path));
    const std::unique_ptr<char, FreeDeleter> resolved(::realpath(encoded.constData(), nullptr));
    if (resolved)
        return decodeName(QByteArrayView(resolved.get()));
    if (errno == ENAMETOOLONG)
        return path;
    throw systemError(errno, ErrorSubject::Folder, openFolderAction(path));
}

std::vector<QString> everyNameIn(const QString &folder)
{
    const QString action = QStringLiteral("Cannot read folder %1").arg(quotedName(folder));
    if (!isRepresentableName(folder))
        throw posix::unrepresentableNameError(action);
    posix::FolderDescriptor opened =
        posix::openFolder(encodeName(folder), posix::FolderUse::Reading);
    if (!opened.isValid())
        throw systemError(errno, ErrorSubject::Folder, action);
    DIR *stream = ::fdopendir(opened.get());
    if (stream == nullptr)
        throw systemError(errno, ErrorSubject::Folder, action);
    (void)opened.release();
    std::vector<QString> names;
    errno = 0;
    while (const dirent *entry = ::readdir(stream)) {
        // The whole name up to its terminator: on exFAT it can run past d_name's declared size.
        const QByteArrayView name(&entry->d_name[0], qsizetype(std::strlen(entry->d_name)));
        if (name != "." && name != "..")
            names.push_back(decodeName(name));
    }
    const int error = errno;
    ::closedir(stream);
    if (error != 0)
        throw systemError(error, ErrorSubject::Folder, action);
    return names;
}

CaseRule caseRuleOf(const QString &folder, const QString &existingName)
{
    if (!isRepresentableName(folder) || !isRepresentableName(existingName))
        return CaseRule::Unknown;
    // Asked relative to the folder itself, which opens at any depth.
    const posix::FolderDescriptor opened =
        posix::openFolder(encodeName(folder), posix::FolderUse::Lookup);
    if (!opened.isValid())
        return CaseRule::Unknown;
    switch (posix::probeFolderCase(opened.get(), QByteArray(), encodeName(existingName))) {
    case posix::FolderCase::Sensitive:
        return CaseRule::Sensitive;
    case posix::FolderCase::Insensitive:
        return CaseRule::Insensitive;
    case posix::FolderCase::Unknown:
        break;
    }
    return CaseRule::Unknown;
}

// Only file systems whose count is known: a limit in bytes read as one in code units, or the
// other way round, would call names too long that the folder takes ("ɑ" is two bytes, "Ɑ"
// three, each one code unit), or miss those it refuses.
NameLimit nameLimitOf(const QString &folder)
{
#if defined(__linux__)
    constexpr long Ext = 0xEF53, Xfs = 0x58465342, Btrfs = 0x9123683E, Tmpfs = 0x01021994,
                   Exfat = 0x2011BAB0, Msdos = 0x4d44, Ntfs = 0x5346544e;
    struct statfs status;
    if (!isRepresentableName(folder) || ::statfs(encodeName(folder).constData(), &status) != 0)
        return {};
    NameLimit limit;
    switch (long(status.f_type)) {
    case Ext:
    case Xfs:
    case Btrfs:
    case Tmpfs:
        limit.count = NameLimit::Count::Bytes;
        break;
    case Exfat:
    case Msdos:
    case Ntfs:
        limit.count = NameLimit::Count::CodeUnits;
        break;
    default:
        return {};
    }
    limit.longest = qsizetype(status.f_namelen);
    return limit.longest > 0 ? limit : NameLimit{};
#else
    Q_UNUSED(folder);
    return {};
#endif
}

// The rename's own check comes first, as NativeFileSystem makes it; then the system call's:
// it asks for the right to write to the volume before its file system looks up a name.
std::optional<RuntimeError> knownRenameFault(const NameLimit &limit, const RenameBlocker &blocker,
                                             const QString &oldPath, const QString &newPath,
                                             QStringView newName)
{
    if (!isRepresentableName(oldPath) || !isRepresentableName(newPath))
        return posix::unrepresentableNameError(cannotRenameText(oldPath, newPath));
    if (blocker.readOnlyVolume != 0)
        return systemError(blocker.readOnlyVolume, ErrorSubject::Item,
                           cannotRenameText(oldPath, newPath));
    qsizetype length = 0;
    switch (limit.count) {
    case NameLimit::Count::Unknown:
        return std::nullopt;
    case NameLimit::Count::Bytes:
        length = encodeName(newName).size();
        break;
    case NameLimit::Count::CodeUnits:
        length = newName.size();
        break;
    }
    if (length > limit.longest)
        return systemError(ENAMETOOLONG, ErrorSubject::Item, cannotRenameText(oldPath, newPath));
    return std::nullopt;
}

// The rights of the effective user, as the rename's own checks use them (root's included).
RenameBlocker renameBlockerOf(const QString &folder)
{
    if (!isRepresentableName(folder))
        return {};
    const posix::FolderDescriptor opened =
        posix::openFolder(encodeName(folder), posix::FolderUse::Lookup);
    if (!opened.isValid() || ::faccessat(opened.get(), ".", W_OK | X_OK, AT_EACCESS) == 0)
        return {};
    RenameBlocker blocker;
    if (errno == EROFS)
        blocker.readOnlyVolume = EROFS;
    else if (errno == EACCES || errno == EPERM)
        blocker.noRight = errno;
    return blocker;
}

bool isSameFolderItem(const QString &path, const QString &folder)
{
    if (!isRepresentableName(path) || !isRepresentableName(folder))
        return false;
    struct stat item;
    struct stat wanted;
    return ::lstat(encodeName(path).constData(), &item) == 0 && S_ISDIR(item.st_mode) &&
           ::stat(encodeName(folder).constData(), &wanted) == 0 && posix::isSameItem(item, wanted);
}

bool folderPathsIgnoreCase()
{
    return false;
}

} // namespace runtime
