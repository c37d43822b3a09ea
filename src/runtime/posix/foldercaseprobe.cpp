// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/posix/foldercaseprobe.h"

#include "runtime/casemap.h"
#include "runtime/namecodec.h"
#include "runtime/posix/folderdescriptor.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__linux__)
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/vfs.h>
#endif

namespace runtime::posix {

namespace {

bool isAsciiLetter(char byte)
{
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
}

QByteArray withAsciiCaseSwapped(const QByteArray &name)
{
    QByteArray swapped = name;
    for (char &byte : swapped) {
        if (byte >= 'a' && byte <= 'z')
            byte = char(byte - 'a' + 'A');
        else if (byte >= 'A' && byte <= 'Z')
            byte = char(byte - 'A' + 'a');
    }
    return swapped;
}

// Each letter that has an upper-case form takes it, every other letter its lower-case form.
// The mappings keep the length in code units and map code point by code point, so the three
// texts line up.
QByteArray withCaseSwapped(const QByteArray &name)
{
    const QString text = decodeName(name);
    const QString upper = toUpperCase(text);
    const QString lower = toLowerCase(text);
    QString swapped;
    swapped.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const bool pair =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const qsizetype length = pair ? 2 : 1;
        const QStringView upperForm = QStringView(upper).mid(i, length);
        swapped += upperForm != QStringView(text).mid(i, length)
                       ? upperForm
                       : QStringView(lower).mid(i, length);
        i += length;
    }
    return encodeName(swapped);
}

// Only the first letter that changes with case swapped: a spelling of its own where the whole
// name is in one case and swapping them all spells its other case form.
QByteArray withFirstLetterSwapped(const QByteArray &name, const QByteArray &swapped)
{
    const QString text = decodeName(name);
    const QString swappedText = decodeName(swapped);
    for (qsizetype i = 0; i < text.size() && i < swappedText.size(); ++i) {
        if (text[i] != swappedText[i]) {
            const qsizetype length = text[i].isHighSurrogate() ? 2 : 1;
            QString spelling = text;
            spelling.replace(i, length, QStringView(swappedText).mid(i, length).toString());
            return encodeName(spelling);
        }
    }
    return name;
}

// ASCII letters where the name has one: a file system that ignores case ignores it for ASCII,
// and some for ASCII alone, so other letters could make such a folder look as if it told case
// apart. A name without them is asked about with its other letters, so that a folder of, say,
// Greek names on a file system that tells case apart is known as such and its renames need no
// temporary name.
//
// Never the name's lower- or upper-case form, the very names a run renames it to: a look-up
// leaves an entry in the kernel for the spelling it asked about, and through a second FUSE
// layer (bindfs or sshfs over exFAT) that entry still found the item under the new name once
// it had left for its temporary name, so the new name looked taken. A name with one letter
// only has no other spelling; it is not asked about, and its rename goes in two steps.
QByteArray probeSpelling(const QByteArray &name)
{
    const QByteArray swapped = std::any_of(name.begin(), name.end(), isAsciiLetter)
                                   ? withAsciiCaseSwapped(name)
                                   : withCaseSwapped(name);
    const QString text = decodeName(name);
    const auto isCaseForm = [&text](const QByteArray &spelling) {
        const QString spelt = decodeName(spelling);
        return spelt == toLowerCase(text) || spelt == toUpperCase(text);
    };
    if (!isCaseForm(swapped))
        return swapped;
    const QByteArray firstSwapped = withFirstLetterSwapped(name, swapped);
    return isCaseForm(firstSwapped) ? name : firstSwapped;
}

// Whether the folder holds an entry spelled exactly name. Where the folder cannot be read the
// answer is no, which leads to the two-step way: right whether or not the file system ignores
// case, only slower.
bool folderHoldsExactly(int folderFd, const QByteArray &folder, const QByteArray &name)
{
    const int fd = ::openat(folderFd, folder.isEmpty() ? "." : folder.constData(),
                            O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    DIR *stream = ::fdopendir(fd);
    if (stream == nullptr) {
        ::close(fd);
        return false;
    }
    bool found = false;
    while (const dirent *entry = ::readdir(stream)) {
        // The whole name up to its terminator: on exFAT it can run past d_name's declared size.
        if (name == QByteArrayView(&entry->d_name[0], qsizetype(std::strlen(entry->d_name)))) {
            found = true;
            break;
        }
    }
    ::closedir(stream);
    return found;
}

#if defined(__linux__) && defined(FS_CASEFOLD_FL)
bool isOnExtVolume(int folderFd)
{
    struct statfs volume;
    const int result = folderFd == FolderDescriptor::workingDirectory()
                           ? ::statfs(".", &volume)
                           : ::fstatfs(folderFd, &volume);
    return result == 0 && long(volume.f_type) == long(EXT4_SUPER_MAGIC);
}

// The folder's inode flags (an int, as the kernel writes them, whatever the request's declared
// type). The working directory has no descriptor, and one opened only to search the folder
// cannot be asked (EBADF): the folder opened again from it can, wherever it may be read, so the
// answer does not depend on how the folder was opened.
std::optional<int> folderFlags(int folderFd)
{
    int flags = 0;
    const bool held = folderFd != FolderDescriptor::workingDirectory();
    if (held && ::ioctl(folderFd, FS_IOC_GETFLAGS, &flags) == 0)
        return flags;
    if (held && errno != EBADF)
        return std::nullopt;
    const FolderDescriptor reopened(::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (reopened.get() < 0 || ::ioctl(reopened.get(), FS_IOC_GETFLAGS, &flags) != 0)
        return std::nullopt;
    return flags;
}
#endif

// On ext2, ext3 and ext4 a folder ignores case only where its own flag says so (set by
// `chattr +F` on a volume made with case folding): a folder without it tells case apart for
// every name in it, which one look at its flags tells, where the lookups cost a sizeable part of
// a rename in a folder of few items. A folder with the flag, or one whose flags cannot be read,
// is left to the lookups.
std::optional<FolderCase> caseByFolderFlags(int folderFd)
{
#if defined(__linux__) && defined(FS_CASEFOLD_FL)
    if (!isOnExtVolume(folderFd))
        return std::nullopt;
    const std::optional<int> flags = folderFlags(folderFd);
    if (!flags || (*flags & FS_CASEFOLD_FL) != 0)
        return std::nullopt;
    return FolderCase::Sensitive;
#else
    static_cast<void>(folderFd);
    return std::nullopt;
#endif
}

} // namespace

FolderCase probeFolderCase(int folderFd, const QByteArray &folder, const QByteArray &existingName)
{
    if (folder.isEmpty()) {
        if (const std::optional<FolderCase> known = caseByFolderFlags(folderFd))
            return *known;
    }
    const QByteArray swapped = probeSpelling(existingName);
    if (swapped == existingName)
        return FolderCase::Unknown;
    struct stat status;
    if (::fstatat(folderFd, (folder + existingName).constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return FolderCase::Unknown;
    if (::fstatat(folderFd, (folder + swapped).constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? FolderCase::Sensitive : FolderCase::Unknown;
    return folderHoldsExactly(folderFd, folder, swapped) ? FolderCase::Sensitive
                                                         : FolderCase::Insensitive;
}

} // namespace runtime::posix
