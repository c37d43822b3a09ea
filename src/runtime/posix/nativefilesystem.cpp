#include "nativefilesystem.h"

#include "errnomap.h"
#include "foldercaseprobe.h"
#include "namecodec.h"
#include "noreplacerename.h"
#include "renametarget.h"
#include "twosteprename.h"
#include "workingdirectory.h"

#include <QCoreApplication>

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace runtime {

namespace {

// What is known about the folder of the latest rename. One folder is enough: a run renames
// in the working directory and then in the open folder, item after item.
struct FolderState
{
    QByteArray folder;
    bool valid = false;
    posix::FolderCase folderCase = posix::FolderCase::Unknown;
    posix::NoReplaceSupport support;
};

QString ownExecutablePath()
{
#if defined(__linux__)
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    if (length > 0 && length < ssize_t(sizeof buffer))
        return decodeName(QByteArray(buffer, length));
#endif
    if (QCoreApplication::instance() != nullptr)
        return QCoreApplication::applicationFilePath();
    return QString();
}

bool sameItem(const QByteArray &a, const QByteArray &b)
{
    struct stat first;
    struct stat second;
    return ::lstat(a.constData(), &first) == 0 && ::lstat(b.constData(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

} // namespace

class NativeFileSystem::Platform
{
public:
    Platform()
        : m_twoStep(
              [this](const QByteArray &from, const QByteArray &to) {
                  return posix::renameNoReplace(from, to, m_folder.support);
              },
              qint64(::getpid()))
    {
        const QString executable = ownExecutablePath();
        const qsizetype slash = executable.lastIndexOf(QLatin1Char('/'));
        if (slash >= 0) {
            m_executableFolder = slash == 0 ? QStringLiteral("/") : executable.left(slash);
            m_executableName = executable.mid(slash + 1);
        }
    }

    void forgetFolders() { m_folder.valid = false; }

    void rename(const QString &oldPath, const QString &newPath);
    bool isOwnExecutable(const QString &bareName) const;

private:
    FolderState &folderState(const QByteArray &folder);
    void renameDirectly(const QByteArray &folder, const QByteArray &oldName,
                        const QByteArray &newName, const QString &oldPath, const QString &newPath);

    FolderState m_folder;
    posix::TwoStepRename m_twoStep;
    QString m_executableFolder;
    QString m_executableName;
};

FolderState &NativeFileSystem::Platform::folderState(const QByteArray &folder)
{
    if (!m_folder.valid || m_folder.folder != folder)
        m_folder = FolderState{folder, true, posix::FolderCase::Unknown, {}};
    return m_folder;
}

// A rename that changes letter case only goes in two steps wherever the folder ignores case or
// may ignore it; any other is one rename that refuses to replace. On a folder known to tell
// case apart that is the whole cost of a rename: one renameat2.
void NativeFileSystem::Platform::rename(const QString &oldPath, const QString &newPath)
{
    if (oldPath == newPath)
        return;
    if (!isRepresentableName(oldPath) || !isRepresentableName(newPath)) {
        throw posix::unrepresentableNameError(
            QStringLiteral("Cannot rename %1 to %2")
                .arg(posix::quotedName(oldPath), posix::quotedName(newPath)));
    }
    const RenameTarget target = resolveRenameTarget(oldPath, newPath);
    if (target.oldName == target.newName)
        return;
    const QByteArray folder = encodeName(target.folder);
    const QByteArray oldName = encodeName(target.oldName);
    const QByteArray newName = encodeName(target.newName);
    const QString shownNewPath = target.folder + target.newName;

    FolderState &state = folderState(folder);
    if (state.folderCase != posix::FolderCase::Sensitive &&
        equalIgnoringCase(target.oldName, target.newName)) {
        if (state.folderCase == posix::FolderCase::Unknown)
            state.folderCase = posix::probeFolderCase(folder, oldName);
        // Where case is ignored a direct rename would find the item itself under the new
        // name, and some file systems then do nothing and report success.
        if (state.folderCase != posix::FolderCase::Sensitive) {
            m_twoStep.run(folder, oldName, newName, oldPath, shownNewPath);
            return;
        }
    }
    renameDirectly(folder, oldName, newName, oldPath, shownNewPath);
}

void NativeFileSystem::Platform::renameDirectly(const QByteArray &folder, const QByteArray &oldName,
                                                const QByteArray &newName, const QString &oldPath,
                                                const QString &newPath)
{
    const int error = posix::renameNoReplace(folder + oldName, folder + newName, m_folder.support);
    if (error == 0)
        return;
    // What was learnt about the folder may be stale: another volume can have been mounted at
    // the same path since. Before a case-only rename is called a clash, ask once more.
    if (error == EEXIST && m_folder.folderCase == posix::FolderCase::Sensitive &&
        equalIgnoringCase(decodeName(oldName), decodeName(newName)))
        m_folder.folderCase = posix::probeFolderCase(folder, oldName);
    // The new name can find the item itself where case is ignored in ways beyond ours.
    if (error == EEXIST && m_folder.folderCase != posix::FolderCase::Sensitive &&
        (m_folder.folderCase == posix::FolderCase::Insensitive ||
         sameItem(folder + oldName, folder + newName))) {
        m_twoStep.run(folder, oldName, newName, oldPath, newPath);
        return;
    }
    throw posix::errnoError(error, posix::ErrnoSubject::Item,
                            QStringLiteral("Cannot rename %1 to %2")
                                .arg(posix::quotedName(oldPath), posix::quotedName(newPath)));
}

// A name compare per item; only a name that matches the executable's costs a look at the
// working directory. Case is ignored so that the file is kept also where the file system
// would find it under another spelling.
bool NativeFileSystem::Platform::isOwnExecutable(const QString &bareName) const
{
    if (m_executableName.isEmpty() || bareName.size() != m_executableName.size())
        return false;
    if (bareName != m_executableName && !equalIgnoringCase(bareName, m_executableName))
        return false;
    return currentWorkingDirectory() == m_executableFolder;
}

NativeFileSystem::NativeFileSystem() : m_platform(std::make_unique<Platform>()) {}

NativeFileSystem::~NativeFileSystem() = default;

void NativeFileSystem::SetWorkingDirectory(const QString &path)
{
    changeWorkingDirectory(path);
    m_platform->forgetFolders();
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
