// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/nativefilesystem.h"

#include "runtime/leftoverrestore.h"
#include "runtime/namecodec.h"
#include "runtime/posix/errnomap.h"
#include "runtime/posix/foldercaseprobe.h"
#include "runtime/posix/folderdescriptor.h"
#include "runtime/posix/noreplacerename.h"
#include "runtime/posix/otherinstance.h"
#include "runtime/posix/sameitem.h"
#include "runtime/posix/twosteprename.h"
#include "runtime/renametarget.h"
#include "runtime/workingdirectory.h"

#include <QCoreApplication>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace runtime {

namespace {

// What is known about the folder of the latest rename. One folder is enough: a run renames
// in the working directory and then in the open folder, item after item. It holds for one run
// at most, and is forgotten when the working directory is set.
struct FolderState
{
    QString text; // the folder part of the paths, as the caller spells it
    QByteArray folder;
    bool valid = false;
    posix::FolderCase folderCase = posix::FolderCase::Unknown;
    posix::NoReplaceSupport support;
    posix::TemporaryNameRoom room; // its reported limit 0 until asked
    // The folder itself, opened where its path leaves a rename's paths too long for a system
    // call: once for the state, not once per rename, which would follow the whole path again.
    // Never kept longer than the state, so that a folder put at the same path later is found.
    posix::FolderDescriptor descriptor;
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

// The item at path itself, a link not followed. A path longer than one system call can take
// is looked up in its folder, opened by steps.
bool statItem(const QByteArray &path, struct stat &status)
{
    if (::lstat(path.constData(), &status) == 0)
        return true;
    const qsizetype slash = path.lastIndexOf('/');
    if (errno != ENAMETOOLONG || slash <= 0)
        return false;
    const posix::FolderDescriptor folder =
        posix::openFolder(path.left(slash), posix::FolderUse::Lookup);
    return folder.isValid() &&
           ::fstatat(folder.get(), path.constData() + slash + 1, &status, AT_SYMLINK_NOFOLLOW) == 0;
}

// The longest name the folder says it takes, at most NAME_MAX: a cut temporary name needs no
// more.
qsizetype folderNameLimit(int folderFd, const QByteArray &prefix)
{
    const long limit = folderFd == posix::FolderDescriptor::workingDirectory()
                           ? ::pathconf(prefix.isEmpty() ? "." : prefix.constData(), _PC_NAME_MAX)
                           : ::fpathconf(folderFd, _PC_NAME_MAX);
    return limit > 0 ? std::min<qsizetype>(limit, NAME_MAX) : NAME_MAX;
}

} // namespace

class NativeFileSystem::Platform
{
public:
    Platform()
        : m_twoStep(
              [this](const QByteArray &from, const QByteArray &to) {
                  return posix::renameNoReplace(m_folderFd, from, to, m_folder.support);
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

    void forgetFolders() { m_folder = FolderState{}; }

    void rename(const QString &oldPath, const QString &newPath, quint64 run);
    bool isOwnExecutable(const QString &bareName) const;
    static bool isWorkingDirectory(const QString &path);

private:
    FolderState &folderState(QStringView folder);
    const QByteArray *resolveIn(FolderState &state, int &error);
    void renameItem(const QString &oldPath, const QString &newPath);
    LeftoverSteps leftoverSteps();
    void restoreLeftover(const RenameTarget &target, const QString &restoredPath,
                         const QString &action);
    void renameDirectly(const RenameTarget &target, const QString &oldPath,
                        const QByteArray &prefix);
    void renameInTwoSteps(const RenameTarget &target, const QString &oldPath,
                          const QByteArray &prefix);

    FolderState m_folder;
    // The run m_folder was learnt in.
    quint64 m_run = 0;
    // The folder the paths of the rename under way resolve in: the working directory, or the
    // rename's own folder where its paths would be too long.
    int m_folderFd = posix::FolderDescriptor::workingDirectory();
    posix::TwoStepRename m_twoStep;
    LeftoverSteps m_leftoverSteps = leftoverSteps();
    QString m_executableFolder;
    QString m_executableName;
    // The encoded paths of the rename under way; kept, so that their storage is reused.
    QByteArray m_oldPath;
    QByteArray m_newPath;
};

FolderState &NativeFileSystem::Platform::folderState(QStringView folder)
{
    if (!m_folder.valid || m_folder.text != folder) {
        m_folder = FolderState{};
        m_folder.text = folder.toString();
        m_folder.folder = encodeName(folder);
        m_folder.valid = true;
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
    return systemError(error, ErrorSubject::Item, cannotRenameText(oldPath, newPath));
}

// Whether the rename's paths, a temporary name's among them, fit one system call. That holds
// the old name whole, or is cut to at most NAME_MAX bytes.
bool pathsFit(const QByteArray &folder, const QByteArray &oldPath, const QByteArray &newPath)
{
    return std::max({oldPath.size() + posix::TwoStepRename::LongestHead, newPath.size(),
                     folder.size() + qsizetype(NAME_MAX)}) < PATH_MAX;
}

const QByteArray NoPrefix;

} // namespace

void NativeFileSystem::Platform::rename(const QString &oldPath, const QString &newPath, quint64 run)
{
    if (run != m_run) {
        forgetFolders();
        m_run = run;
    }
    if (mayBeTemporaryName(oldPath) && renameLeftover(oldPath, newPath, m_leftoverSteps))
        return;
    renameItem(oldPath, newPath);
}

// The POSIX steps of a leftover's restore. Names are bytes here: only a name whose text can
// be encoded is looked at, and its old name decodes to text and encodes back to the same bytes.
LeftoverSteps NativeFileSystem::Platform::leftoverSteps()
{
    LeftoverSteps steps;
    steps.parse = [](const RenameTarget &target) -> std::optional<TemporaryNameParts<QString>> {
        if (!isRepresentableName(target.folder) || !isRepresentableName(target.oldName))
            return std::nullopt;
        const std::optional<posix::TwoStepRename::Leftover> leftover =
            posix::TwoStepRename::parseTemporaryName(encodeName(target.oldName));
        if (!leftover)
            return std::nullopt;
        return TemporaryNameParts<QString>{leftover->processId, decodeName(leftover->originalName),
                                           leftover->mayBeCutShort};
    };
    steps.mayBeAnotherInstance = posix::mayBeAnotherInstance;
    steps.restore = [this](const RenameTarget &target, const QString &restoredPath,
                           const QString &action) {
        restoreLeftover(target, restoredPath, action);
    };
    steps.renameItem = [this](const QString &oldPath, const QString &newPath) {
        renameItem(oldPath, newPath);
    };
    steps.isOwnExecutable = [this](const QString &bareName) { return isOwnExecutable(bareName); };
    return steps;
}

void NativeFileSystem::Platform::restoreLeftover(const RenameTarget &target,
                                                 const QString &restoredPath, const QString &action)
{
    FolderState &state = folderState(target.folder);
    setPath(m_oldPath, state.folder, target.oldName);
    setPath(m_newPath, state.folder, QStringView(restoredPath).sliced(target.folder.size()));
    int error = 0;
    if (resolveIn(state, error) != nullptr)
        error = posix::renameNoReplace(m_folderFd, m_oldPath, m_newPath, state.support);
    if (error != 0)
        throw systemError(error, ErrorSubject::Item, action);
}

// The rename's paths, as m_oldPath and m_newPath hold them, resolve in the working directory.
// In a folder too deep for them to fit a system call they are cut to the bare names, which
// resolve in the folder itself, opened once for its state. Returns what the paths now start
// with, or nullptr and the errno where the folder cannot be opened.
const QByteArray *NativeFileSystem::Platform::resolveIn(FolderState &state, int &error)
{
    m_folderFd = posix::FolderDescriptor::workingDirectory();
    if (pathsFit(state.folder, m_oldPath, m_newPath))
        return &state.folder;
    if (!state.descriptor.isValid()) {
        posix::FolderDescriptor opened = posix::openFolder(state.folder, posix::FolderUse::Lookup);
        if (!opened.isValid()) {
            error = errno;
            return nullptr;
        }
        state.descriptor = std::move(opened);
    }
    m_folderFd = state.descriptor.get();
    m_oldPath.remove(0, state.folder.size());
    m_newPath.remove(0, state.folder.size());
    return &NoPrefix;
}

// A rename that changes letter case only goes in two steps wherever the folder ignores case or
// may ignore it; any other is one rename that refuses to replace. On a folder known to tell
// case apart that is the whole cost of a rename: one renameat2, and no allocation once the
// folder is known.
void NativeFileSystem::Platform::renameItem(const QString &oldPath, const QString &newPath)
{
    const std::optional<RenameTarget> wanted = renameToMake(oldPath, newPath);
    if (!wanted)
        return;
    const RenameTarget &target = *wanted;
    // The cached folder's text was checked when it was cached, so it is not checked again.
    const bool knownFolder = m_folder.valid && m_folder.text == target.folder;
    if ((!knownFolder && !isRepresentableName(target.folder)) ||
        !isRepresentableName(target.oldName) || !isRepresentableName(target.newName)) {
        throw posix::unrepresentableNameError(cannotRenameText(oldPath, newPath));
    }
    FolderState &state = folderState(target.folder);
    setPath(m_oldPath, state.folder, target.oldName);
    setPath(m_newPath, state.folder, target.newName);
    // Only the item's own names have to fit a system call, not the folder's path.
    int error = 0;
    const QByteArray *prefix = resolveIn(state, error);
    if (prefix == nullptr)
        throw cannotRename(error, oldPath, shownNewPath(target));

    if (state.folderCase != posix::FolderCase::Sensitive &&
        equalIgnoringCase(target.oldName.toString(), target.newName.toString())) {
        if (state.folderCase == posix::FolderCase::Unknown) {
            state.folderCase =
                posix::probeFolderCase(m_folderFd, *prefix, encodeName(target.oldName));
        }
        // Where case is ignored a direct rename would find the item itself under the new
        // name, and some file systems then do nothing and report success.
        if (state.folderCase != posix::FolderCase::Sensitive) {
            renameInTwoSteps(target, oldPath, *prefix);
            return;
        }
    }
    renameDirectly(target, oldPath, *prefix);
}

void NativeFileSystem::Platform::renameDirectly(const RenameTarget &target, const QString &oldPath,
                                                const QByteArray &prefix)
{
    const int error = posix::renameNoReplace(m_folderFd, m_oldPath, m_newPath, m_folder.support);
    if (error == 0)
        return;
    // What was learnt about the folder may be stale: another volume can have been mounted at
    // the same path since. Before a case-only rename is called a clash, ask once more.
    if (error == EEXIST && m_folder.folderCase == posix::FolderCase::Sensitive &&
        equalIgnoringCase(target.oldName.toString(), target.newName.toString()))
        m_folder.folderCase =
            posix::probeFolderCase(m_folderFd, prefix, encodeName(target.oldName));
    // The new name can find the item itself where case is ignored in ways beyond ours.
    if (error == EEXIST && m_folder.folderCase != posix::FolderCase::Sensitive &&
        (m_folder.folderCase == posix::FolderCase::Insensitive ||
         posix::sameItem(m_folderFd, m_oldPath.constData(), m_newPath.constData(),
                         posix::Links::NotFollowed))) {
        renameInTwoSteps(target, oldPath, prefix);
        return;
    }
    throw cannotRename(error, oldPath, shownNewPath(target));
}

void NativeFileSystem::Platform::renameInTwoSteps(const RenameTarget &target,
                                                  const QString &oldPath, const QByteArray &prefix)
{
    if (m_folder.room.reportedLimit == 0)
        m_folder.room.reportedLimit = folderNameLimit(m_folderFd, prefix);
    m_twoStep.run(prefix, encodeName(target.oldName), encodeName(target.newName), oldPath,
                  shownNewPath(target), m_folder.room);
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

// The working directory against the item at path itself: a link to it is another item, which
// its own rename would not touch. Where either cannot be looked up the answer is no, and the
// rename that follows reports what is wrong.
bool NativeFileSystem::Platform::isWorkingDirectory(const QString &path)
{
    if (!isRepresentableName(path))
        return false;
    struct stat workingDirectory;
    struct stat item;
    return ::stat(".", &workingDirectory) == 0 && statItem(encodeName(path), item) &&
           S_ISDIR(item.st_mode) && posix::isSameItem(item, workingDirectory);
}

NativeFileSystem::NativeFileSystem() : m_platform(std::make_unique<Platform>()) {}

NativeFileSystem::~NativeFileSystem() = default;

void NativeFileSystem::setWorkingDirectory(const QString &path)
{
    changeWorkingDirectory(path);
    m_platform->forgetFolders();
}

void NativeFileSystem::renameItem(const QString &oldName, const QString &newName)
{
    m_platform->rename(oldName, newName, m_runsBegun);
}

bool NativeFileSystem::isOwnExecutable(const QString &bareName)
{
    return m_platform->isOwnExecutable(bareName);
}

bool NativeFileSystem::isWorkingDirectory(const QString &path, const QString &workingDirectory)
{
    return sameOwnName(path, workingDirectory) && Platform::isWorkingDirectory(path);
}

} // namespace runtime
