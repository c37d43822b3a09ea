#include "runtime/nativefilesystem.h"

#include "runtime/renametarget.h"
#include "runtime/windows/errormap.h"
#include "runtime/workingdirectory.h"

#include <QDir>

#include <vector>
#include <windows.h>

namespace runtime {

namespace {

QString ownExecutablePath()
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
        if (length == 0)
            return QString();
        if (length < buffer.size())
            return QDir::fromNativeSeparators(QString::fromWCharArray(buffer.data(), length));
        buffer.resize(buffer.size() * 2);
    }
}

// What tells one item from every other on its machine: the volume and the file index.
struct ItemId
{
    DWORD volume = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;

    bool operator==(const ItemId &) const = default;
};

// extraFlags FILE_FLAG_OPEN_REPARSE_POINT looks at a link or junction itself, not its target.
bool itemIdOf(const QString &path, DWORD extraFlags, ItemId &id)
{
    const HANDLE handle =
        ::CreateFileW(windows::nativePath(path).c_str(), 0,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | extraFlags, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION information;
    const bool known = ::GetFileInformationByHandle(handle, &information) != 0;
    ::CloseHandle(handle);
    if (known)
        id = {information.dwVolumeSerialNumber, information.nFileIndexHigh,
              information.nFileIndexLow};
    return known;
}

} // namespace

class NativeFileSystem::Platform
{
public:
    Platform()
    {
        const QString executable = ownExecutablePath();
        const qsizetype slash = executable.lastIndexOf(QLatin1Char('/'));
        if (slash >= 0) {
            // A drive root keeps its separator, as the working directory's path does.
            m_executableFolder = executable.left(slash == 2 ? 3 : slash);
            m_executableName = executable.mid(slash + 1);
        }
    }

    void rename(const QString &oldPath, const QString &newPath);
    bool isOwnExecutable(const QString &bareName) const;

private:
    QString m_executableFolder;
    QString m_executableName;
};

// Windows looks names up without regard to case and lets a rename change the case of a name
// in place; without MOVEFILE_REPLACE_EXISTING it never replaces another item.
void NativeFileSystem::Platform::rename(const QString &oldPath, const QString &newPath)
{
    const std::optional<RenameTarget> wanted = renameToMake(oldPath, newPath);
    if (!wanted)
        return;
    const RenameTarget &target = *wanted;
    const QString from = target.folder.toString() + target.oldName.toString();
    const QString to = target.folder.toString() + target.newName.toString();
    if (!::MoveFileExW(windows::nativePath(from).c_str(), windows::nativePath(to).c_str(), 0)) {
        throw windows::systemError(::GetLastError(), ErrorSubject::Item,
                                   cannotRenameText(from, to));
    }
}

bool NativeFileSystem::Platform::isOwnExecutable(const QString &bareName) const
{
    if (m_executableName.isEmpty() || !equalIgnoringCase(bareName, m_executableName))
        return false;
    return equalIgnoringCase(currentWorkingDirectory(), m_executableFolder);
}

NativeFileSystem::NativeFileSystem() : m_platform(std::make_unique<Platform>()) {}

NativeFileSystem::~NativeFileSystem() = default;

void NativeFileSystem::setWorkingDirectory(const QString &path)
{
    changeWorkingDirectory(path);
}

void NativeFileSystem::renameItem(const QString &oldName, const QString &newName)
{
    m_platform->rename(oldName, newName);
}

bool NativeFileSystem::isOwnExecutable(const QString &bareName)
{
    return m_platform->isOwnExecutable(bareName);
}

// The working directory against the item at path itself: a junction or link to it is another
// item, which its own rename would not touch.
bool NativeFileSystem::isWorkingDirectory(const QString &path, const QString &workingDirectory)
{
    if (!sameOwnName(path, workingDirectory))
        return false;
    ItemId item;
    ItemId here;
    return itemIdOf(path, FILE_FLAG_OPEN_REPARSE_POINT, item) &&
           itemIdOf(QStringLiteral("."), 0, here) && item == here;
}

} // namespace runtime
