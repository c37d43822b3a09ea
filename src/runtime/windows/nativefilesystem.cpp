#include "nativefilesystem.h"

#include "errormap.h"
#include "renametarget.h"
#include "workingdirectory.h"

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
    if (oldPath == newPath)
        return;
    const RenameTarget target = resolveRenameTarget(oldPath, newPath);
    if (target.oldName == target.newName)
        return;
    const QString from = target.folder.toString() + target.oldName.toString();
    const QString to = target.folder.toString() + target.newName.toString();
    if (!::MoveFileExW(windows::nativePath(from).c_str(), windows::nativePath(to).c_str(), 0)) {
        throw windows::lastErrorError(::GetLastError(), windows::ErrorSubject::Item,
                                      QStringLiteral("Cannot rename %1 to %2")
                                          .arg(windows::quotedName(from), windows::quotedName(to)));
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

void NativeFileSystem::SetWorkingDirectory(const QString &path)
{
    changeWorkingDirectory(path);
}

void NativeFileSystem::RenameItem(const QString &oldName, const QString &newName)
{
    m_platform->rename(oldName, newName);
}

bool NativeFileSystem::IsOwnExecutable(const QString &bareName)
{
    return m_platform->isOwnExecutable(bareName);
}

} // namespace runtime
