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
    QString text; // the folder part of the paths, as the caller spells it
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
    FolderState &folderState(QStringView folder);
    void renameDirectly(const RenameTarget &target, const QString &oldPath);
    void renameInTwoSteps(const RenameTarget &target, const QString &oldPath);

    FolderState m_folder;
    posix::TwoStepRename m_twoStep;
    QString m_executableFolder;
    QString m_executableName;
    // The encoded paths of the rename under way; kept, so that their storage is reused.
    QByteArray m_oldPath;
    QByteArray m_newPath;
};

FolderState &NativeFileSystem::Platform::folderState(QStringView folder)
{
    if (!m_folder.valid || m_folder.text != folder) {
        m_folder = FolderState{
            folder.toString(), encodeName(folder), true, posix::FolderCase::Unknown, {}};
    }
    return m_folder;
}

namespace {

void setPath(QByteArray &path, const QByteArray &folder, QStringView name)
{
    path.resize(0);
    path.append(folder);
    appendEncodedName(path, name);
}

// The new path as the messages show it: the old folder part and the new name.
QString shownNewPath(const RenameTarget &target)
{
    QString path = target.folder.toString();
    path.append(target.newName);
    return path;
}

RuntimeError cannotRename(int error, const QString &oldPath, const QString &newPath)
{
    return posix::errnoError(error, posix::ErrnoSubject::Item,
                             QStringLiteral("Cannot rename %1 to %2")
                                 .arg(posix::quotedName(oldPath), posix::quotedName(newPath)));
}

} // namespace

// A rename that changes letter case only goes in two steps wherever the folder ignores case or
// may ignore it; any other is one rename that refuses to replace. On a folder known to tell
// case apart that is the whole cost of a rename: one renameat2, and no allocation once the
// folder is known.
void NativeFileSystem::Platform::rename(const QString &oldPath, const QString &newPath)
{
    if (oldPath == newPath)
        return;
    const RenameTarget target = resolveRenameTarget(oldPath, newPath);
    if (target.oldName == target.newName)
        return;
    const bool knownFolder = m_folder.valid && m_folder.text == target.folder;
    if ((!knownFolder && !isRepresentableName(target.folder)) ||
        !isRepresentableName(target.oldName) || !isRepresentableName(target.newName)) {
        throw posix::unrepresentableNameError(
            QStringLiteral("Cannot rename %1 to %2")
                .arg(posix::quotedName(oldPath), posix::quotedName(newPath)));
    }
    FolderState &state = folderState(target.folder);
    setPath(m_oldPath, state.folder, target.oldName);
    setPath(m_newPath, state.folder, target.newName);

    if (state.folderCase != posix::FolderCase::Sensitive &&
        equalIgnoringCase(target.oldName.toString(), target.newName.toString())) {
        if (state.folderCase == posix::FolderCase::Unknown)
            state.folderCase = posix::probeFolderCase(state.folder, encodeName(target.oldName));
        // Where case is ignored a direct rename would find the item itself under the new
        // name, and some file systems then do nothing and report success.
        if (state.folderCase != posix::FolderCase::Sensitive) {
            renameInTwoSteps(target, oldPath);
            return;
        }
    }
    renameDirectly(target, oldPath);
}

void NativeFileSystem::Platform::renameDirectly(const RenameTarget &target, const QString &oldPath)
{
    const int error = posix::renameNoReplace(m_oldPath, m_newPath, m_folder.support);
    if (error == 0)
        return;
    // What was learnt about the folder may be stale: another volume can have been mounted at
    // the same path since. Before a case-only rename is called a clash, ask once more.
    if (error == EEXIST && m_folder.folderCase == posix::FolderCase::Sensitive &&
        equalIgnoringCase(target.oldName.toString(), target.newName.toString()))
        m_folder.folderCase = posix::probeFolderCase(m_folder.folder, encodeName(target.oldName));
    // The new name can find the item itself where case is ignored in ways beyond ours.
    if (error == EEXIST && m_folder.folderCase != posix::FolderCase::Sensitive &&
        (m_folder.folderCase == posix::FolderCase::Insensitive || sameItem(m_oldPath, m_newPath))) {
        renameInTwoSteps(target, oldPath);
        return;
    }
    throw cannotRename(error, oldPath, shownNewPath(target));
}

void NativeFileSystem::Platform::renameInTwoSteps(const RenameTarget &target,
                                                  const QString &oldPath)
{
    m_twoStep.run(m_folder.folder, encodeName(target.oldName), encodeName(target.newName), oldPath,
                  shownNewPath(target));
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
