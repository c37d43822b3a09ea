#include "foldercaseprobe.h"

#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

namespace runtime::posix {

namespace {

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

// Whether the folder holds an entry spelled exactly name. Where the folder cannot be read the
// answer is no, which leads to the two-step way: right whether or not the file system ignores
// case, only slower.
bool folderHoldsExactly(const QByteArray &folder, const QByteArray &name)
{
    DIR *stream = ::opendir(folder.isEmpty() ? "." : folder.constData());
    if (stream == nullptr)
        return false;
    bool found = false;
    while (const dirent *entry = ::readdir(stream)) {
        if (name == entry->d_name) {
            found = true;
            break;
        }
    }
    ::closedir(stream);
    return found;
}

} // namespace

FolderCase probeFolderCase(const QByteArray &folder, const QByteArray &existingName)
{
    const QByteArray swapped = withAsciiCaseSwapped(existingName);
    if (swapped == existingName)
        return FolderCase::Unknown;
    struct stat status;
    if (::lstat((folder + existingName).constData(), &status) != 0)
        return FolderCase::Unknown;
    if (::lstat((folder + swapped).constData(), &status) != 0)
        return errno == ENOENT ? FolderCase::Sensitive : FolderCase::Unknown;
    return folderHoldsExactly(folder, swapped) ? FolderCase::Sensitive : FolderCase::Insensitive;
}

} // namespace runtime::posix
