// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/nativefilesystem.h"

#include "runtime/leftoverrestore.h"
#include "runtime/paths.h"
#include "runtime/renametarget.h"
#include "runtime/runtimeerror.h"
#include "runtime/windows/errormap.h"
#include "runtime/windows/otherinstance.h"
#include "runtime/windows/twosteprename.h"
#include "runtime/workingdirectory.h"

#include <QDir>

#include <optional>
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

// Whether two paths name one item, each looked at itself (a link is an item of its own).
bool sameItem(const QString &a, const QString &b)
{
    ItemId first;
    ItemId second;
    return itemIdOf(a, FILE_FLAG_OPEN_REPARSE_POINT, first) &&
           itemIdOf(b, FILE_FLAG_OPEN_REPARSE_POINT, second) && first == second;
}

// The name as the folder spells it, found by a lookup that ignores case; empty when none.
QString spellingOnDisk(const QString &path)
{
    WIN32_FIND_DATAW data;
    const HANDLE handle = ::FindFirstFileExW(windows::nativePath(path).c_str(), FindExInfoBasic,
                                             &data, FindExSearchNameMatch, nullptr, 0);
    if (handle == INVALID_HANDLE_VALUE)
        return QString();
    ::FindClose(handle);
    return QString::fromWCharArray(data.cFileName);
}

bool endsInDotOrSpace(const QString &path)
{
    return path.endsWith(QLatin1Char('.')) || path.endsWith(QLatin1Char(' '));
}

// MoveFileExW without MOVEFILE_REPLACE_EXISTING never replaces another item. A path whose last
// part ends in a dot or space would lose them on the way and name another item (see
// windowsNameFault); every step, a leftover's restore among them, is refused such a path.
unsigned long moveNoReplace(const QString &from, const QString &to)
{
    if (endsInDotOrSpace(from) || endsInDotOrSpace(to))
        return ERROR_INVALID_NAME;
    if (::MoveFileExW(windows::nativePath(from).c_str(), windows::nativePath(to).c_str(), 0))
        return 0;
    return ::GetLastError();
}

// Why a name cannot be renamed safely on Windows, or nothing. Characters that no Windows name
// may hold (the path separators aside, which a bare name cannot hold anyway) make a rename
// fail, or on some file systems create something else than was asked. A dot or space at the
// end is dropped from every path that is not in the \\?\ form, so "Report." would name the
// file "Report" beside it: listed whole, such a name would rename another item.
std::optional<QString> windowsNameFault(QStringView name)
{
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || QStringView(u"<>:\"/\\|?*").contains(c))
            return QStringLiteral("the name holds a character that Windows does not allow in a "
                                  "name");
    }
    if (endsInDotOrSpace(name.toString()))
        return QStringLiteral("the name ends in a dot or a space, which Windows drops");
    return std::nullopt;
}

} // namespace

class NativeFileSystem::Platform
{
public:
    Platform()
        : m_twoStep(moveNoReplace, sameItem, windows::TwoStepRename::spellingsOnDisk,
                    qint64(::GetCurrentProcessId()))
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
    void renameItem(const QString &oldPath, const QString &newPath);
    LeftoverSteps leftoverSteps();
    void renameCaseOnly(const RenameTarget &target, const QString &from, const QString &to);

    windows::TwoStepRename m_twoStep;
    LeftoverSteps m_leftoverSteps = leftoverSteps();
    QString m_executableFolder;
    QString m_executableName;
};

namespace {

RuntimeError cannotRename(unsigned long error, const QString &from, const QString &to)
{
    return windows::systemError(error, ErrorSubject::Item, cannotRenameText(from, to));
}

} // namespace

void NativeFileSystem::Platform::rename(const QString &oldPath, const QString &newPath)
{
    if (mayBeTemporaryName(oldPath) && renameLeftover(oldPath, newPath, m_leftoverSteps))
        return;
    renameItem(oldPath, newPath);
}

// The Windows steps of a leftover's restore: names are UTF-16 text as they stand.
LeftoverSteps NativeFileSystem::Platform::leftoverSteps()
{
    LeftoverSteps steps;
    steps.parse = [](const RenameTarget &target) {
        return windows::TwoStepRename::parseTemporaryName(target.oldName.toString());
    };
    steps.mayBeAnotherInstance = windows::mayBeAnotherInstance;
    steps.restore = [](const RenameTarget &target, const QString &restoredPath,
                       const QString &action) {
        const unsigned long error =
            moveNoReplace(target.folder.toString() + target.oldName.toString(), restoredPath);
        if (error != 0)
            throw windows::systemError(error, ErrorSubject::Item, action);
    };
    steps.renameItem = [this](const QString &oldPath, const QString &newPath) {
        renameItem(oldPath, newPath);
    };
    steps.isOwnExecutable = [this](const QString &bareName) { return isOwnExecutable(bareName); };
    return steps;
}

// Windows looks names up without regard to case, so a rename that changes letter case only
// finds the item itself under its new name: NTFS then renames in place, but other file
// systems (Wine on a Linux disk, some network shares) report success and change nothing, or
// refuse. Such a rename is checked and, where it did not happen, done in two steps. Any other
// rename is one MoveFileExW, which without MOVEFILE_REPLACE_EXISTING never replaces an item.
void NativeFileSystem::Platform::renameItem(const QString &oldPath, const QString &newPath)
{
    const std::optional<RenameTarget> wanted = renameToMake(oldPath, newPath);
    if (!wanted)
        return;
    const RenameTarget &target = *wanted;
    const QString from = target.folder.toString() + target.oldName.toString();
    const QString to = target.folder.toString() + target.newName.toString();
    std::optional<QString> fault = windowsNameFault(target.oldName);
    if (!fault)
        fault = windowsNameFault(target.newName);
    if (fault)
        throw RuntimeError(errors::BadFileName,
                           cannotRenameText(from, to) + QStringLiteral(": ") + *fault);
    if (equalIgnoringCase(target.oldName.toString(), target.newName.toString())) {
        renameCaseOnly(target, from, to);
        return;
    }
    const unsigned long error = moveNoReplace(from, to);
    if (error != 0)
        throw cannotRename(error, from, to);
}

void NativeFileSystem::Platform::renameCaseOnly(const RenameTarget &target, const QString &from,
                                                const QString &to)
{
    const unsigned long error = moveNoReplace(from, to);
    // Only an item other than this one under the new name is a clash (a folder that tells
    // case apart can hold both spellings).
    if (error != 0 && !(windows::isTaken(error) && sameItem(from, to)))
        throw cannotRename(error, from, to);
    if (error == 0 && spellingOnDisk(to) == target.newName)
        return;
    m_twoStep.run(target.folder.toString(), target.oldName.toString(), target.newName.toString(),
                  from, to);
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
