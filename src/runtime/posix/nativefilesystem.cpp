// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/namecodec.h"
#include "runtime/nativeplatform.h"
#include "runtime/posix/directorystream.h"
#include "runtime/posix/entrykind.h"
#include "runtime/posix/errnomap.h"
#include "runtime/posix/foldercaseprobe.h"
#include "runtime/posix/folderdescriptor.h"
#include "runtime/posix/localvolume.h"
#include "runtime/posix/noreplacerename.h"
#include "runtime/posix/sameitem.h"
#include "runtime/posix/twosteprename.h"
#include "runtime/runtimeerror.h"
#include "runtime/workingdirectory.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace runtime {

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

// Names are bytes here: only a name whose text can be encoded is looked at, and its old name
// decodes to text and encodes back to the same bytes.
std::optional<TemporaryNameParts<QString>> parseLeftoverName(const RenameTarget &target)
{
    if (!isRepresentableName(target.folder) || !isRepresentableName(target.oldName))
        return std::nullopt;
    const std::optional<posix::TwoStepRename::Leftover> leftover =
        posix::TwoStepRename::parseTemporaryName(encodeName(target.oldName));
    if (!leftover)
        return std::nullopt;
    return TemporaryNameParts<QString>{leftover->processId, decodeName(leftover->originalName),
                                       leftover->mayBeCutShort};
}

namespace {

// One folder that renames resolve in, opened once, with what its file system has shown: every
// rename in it is relative to its descriptor, so only the item's own names have to fit a
// system call, and a folder put at the same path meanwhile is never the one renamed in. Its
// two-step rename makes its steps in it. Never kept longer than a run, or than the working
// directory it stands for.
struct RenameFolder
{
    // text is the folder part of the paths that resolve in it, as the caller spells them.
    RenameFolder(QString text, posix::FolderDescriptor opened, qint64 processId,
                 TwoStepRecord *record)
        : text(std::move(text)), descriptor(std::move(opened)),
          twoStep(
              [this](const QByteArray &from, const QByteArray &to) {
                  return posix::renameNoReplace(descriptor.get(), from, to, support);
              },
              processId, record)
    {
    }
    RenameFolder(const RenameFolder &) = delete;
    RenameFolder &operator=(const RenameFolder &) = delete;

    const QString text;
    const posix::FolderDescriptor descriptor;
    posix::FolderCase folderCase = posix::FolderCase::Unknown;
    posix::NoReplaceSupport support;
    posix::TemporaryNameRoom room; // its reported limit 0 until asked
    posix::TwoStepRename twoStep;
    ItemIdentity identity; // where it was opened by a path that may lead elsewhere later
};

// Why a run may not act in its folder: it could not be opened (errno), or what stands at its
// path is not the item the list read.
struct Refusal
{
    int error = 0; // 0: another item stands at the path
    bool unrepresentable = false;
    bool outside = false; // the folder, moved out of the one the run was given

    RuntimeError toError(ErrorSubject subject, const QString &action) const
    {
        if (unrepresentable)
            return posix::unrepresentableNameError(action);
        if (error != 0)
            return systemError(error, subject, action);
        if (outside) {
            return RuntimeError(errors::PathNotFound,
                                action +
                                    QStringLiteral(": it is no longer inside the folder given"));
        }
        // 76, as for a folder that has gone: the path no longer leads to the folder the user
        // opened.
        return RuntimeError(errors::PathNotFound,
                            action + QStringLiteral(": it is no longer the folder the list "
                                                    "showed; another item stands at its path"));
    }
};

// The folder of a run, as the list opened it and as it was found at the run's start.
struct RunFolder
{
    QString path;   // as the list holds it
    QString prefix; // what the full paths of its items start with: path and a separator
    std::unique_ptr<RenameFolder> folder;
    std::optional<Refusal> refusal; // set where folder is null
    ItemIdentity identity;          // the folder's, as the list read it and the run found it
    // Opened for reading its entries too, and whether they were read since.
    bool readable = false;
    bool entriesRead = false;
    // Its subfolders' inode numbers by their encoded names, from one reading in the run; made
    // at the second ask, before that rename, as a folder with one subfolder is cheaper to look
    // at than to read.
    std::optional<QHash<QByteArray, quint64>> subfolders;
    int subfolderAsks = 0;

    // How a reading of its descriptor begins: where an earlier one left it, or at its start.
    posix::DirectoryStream::Borrowed startReading()
    {
        return std::exchange(entriesRead, true) ? posix::DirectoryStream::Borrowed::ReadBefore
                                                : posix::DirectoryStream::Borrowed::Unread;
    }
};

// Whether the folder of fd still lies in each folder of `within`, its parent first. ".." is
// never a link, so where a folder was moved out of the tree and a link left in its place, or in
// the place of a folder above it, the chain leads elsewhere. A path climbs a few levels at a
// time, and the folder it reaches is opened to climb on from, so that a deep chain costs a
// lookup per level rather than per level squared.
bool liesWithin(int fd, const std::vector<ItemIdentity> &within)
{
    constexpr int LevelsPerPath = 16;
#if defined(O_PATH)
    constexpr int ClimbFlags = O_PATH | O_DIRECTORY | O_CLOEXEC; // no read permission needed
#else
    constexpr int ClimbFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif
    QByteArray up;
    int levels = 0; // in up
    posix::FolderDescriptor climbed;
    int from = fd;
    for (const ItemIdentity &expected : within) {
        up.append(levels++ == 0 ? ".." : "/..");
        const bool known = expected != ItemIdentity{};
        struct stat status;
        if (levels < LevelsPerPath) {
            if (known && (::fstatat(from, up.constData(), &status, 0) != 0 ||
                          posix::identityOf(status) != expected))
                return false;
            continue;
        }
        // Opened first and then looked at, so that the folder climbed on from is the one checked.
        posix::FolderDescriptor next(::openat(from, up.constData(), ClimbFlags));
        if (!next.isValid() || ::fstat(next.get(), &status) != 0 ||
            (known && posix::identityOf(status) != expected))
            return false;
        climbed = std::move(next);
        from = climbed.get();
        up.clear();
        levels = 0;
    }
    return true;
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
qsizetype folderNameLimit(int folderFd)
{
    const long limit = folderFd == posix::FolderDescriptor::workingDirectory()
                           ? ::pathconf(".", _PC_NAME_MAX)
                           : ::fpathconf(folderFd, _PC_NAME_MAX);
    return limit > 0 ? std::min<qsizetype>(limit, NAME_MAX) : NAME_MAX;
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

void setName(QByteArray &encoded, QStringView name)
{
    encoded.resize(0);
    appendEncodedName(encoded, name);
}

class PosixPlatform : public NativePlatform
{
public:
    explicit PosixPlatform(TwoStepRecord *record) : m_record(record) {}

    void beginRun(const ListedFolder &folder) override;
    void endRun() override;
    void setWorkingDirectory(const QString &path) override;
    void renameItem(const QString &oldPath, const QString &newPath) override;
    std::optional<TemporaryNameParts<QString>> parseLeftover(const RenameTarget &target) override;
    void restoreLeftover(const RenameTarget &target, const QString &restoredPath,
                         const QString &action) override;
    bool isWorkingDirectory(const QString &path) override;
    bool pathsIgnoreCase() const override { return false; }
    void checkRunFolder() override;
    std::optional<ItemIdentity> runItemIdentity(const QString &path,
                                                const ItemIdentity *listed) override;
    std::optional<ItemIdentity> listedRunSubfolder(const QString &path) override;
    std::optional<FolderListing> runFolderFiles() override;

private:
    std::optional<QStringView> runFolderItemName(const QString &path) const;
    QHash<QByteArray, quint64> readRunSubfolders();
    void forgetFolders();
    template <typename Action> RenameFolder &folderOf(const RenameTarget &target, Action action);
    template <typename Action> RenameFolder &runFolder(Action action);
    void renameDirectly(RenameFolder &folder, const RenameTarget &target, const QString &oldPath);
    void renameInTwoSteps(RenameFolder &folder, const RenameTarget &target, const QString &oldPath);

    TwoStepRecord *m_record;
    // Asked once: every folder's two-step renames put it in their temporary names.
    const qint64 m_processId = qint64(::getpid());
    std::optional<RunFolder> m_run;
    // Whether bare names resolve in the run's folder: the working directory was set to it.
    bool m_workingInRunFolder = false;
    // Bare names outside a run's folder resolve in the working directory.
    std::unique_ptr<RenameFolder> m_workingDirectory;
    // What is known of the folder of the latest rename by full path outside a run's folder:
    // one is enough, as renames come item after item.
    std::unique_ptr<RenameFolder> m_otherFolder;
    // The encoded names of the rename under way; kept, so that their storage is reused.
    QByteArray m_oldName;
    QByteArray m_newName;
    QByteArray m_lookedUpName;
};

void PosixPlatform::forgetFolders()
{
    m_workingInRunFolder = false;
    m_workingDirectory.reset();
    m_otherFolder.reset();
}

void PosixPlatform::beginRun(const ListedFolder &listed)
{
    forgetFolders();
    RunFolder run;
    run.path = listed.path;
    run.identity = listed.identity;
    run.prefix =
        listed.path.endsWith(QLatin1Char('/')) ? listed.path : listed.path + QLatin1Char('/');
    if (!isRepresentableName(listed.path)) {
        run.refusal = Refusal{0, true};
    } else {
        // A link in its last part is followed only where the list went through one too: a link,
        // or anything but a folder, put where the list read a folder is another item.
        const QByteArray path = encodeName(listed.path);
        const posix::LastPart last =
            listed.throughLink ? posix::LastPart::Followed : posix::LastPart::NotFollowed;
        // Opened to be read where it may be, so that the enumeration reads the same descriptor
        // instead of opening the folder again; one that may be searched but not read is opened
        // as before, and what that open finds is what counts.
        posix::FolderDescriptor opened = posix::openFolder(path, posix::FolderUse::Reading, last);
        run.readable = opened.isValid();
        if (!run.readable)
            opened = posix::openFolder(path, posix::FolderUse::Lookup, last);
        struct stat status;
        const bool notAFolderNow =
            !opened.isValid() && !listed.throughLink && (errno == ELOOP || errno == ENOTDIR);
        if (!notAFolderNow && (!opened.isValid() || ::fstat(opened.get(), &status) != 0))
            run.refusal = Refusal{errno, false};
        else if (notAFolderNow || posix::identityOf(status) != listed.identity)
            run.refusal = Refusal{};
        else if (!liesWithin(opened.get(), listed.within))
            run.refusal = Refusal{0, false, true};
        else
            run.folder = std::make_unique<RenameFolder>(run.prefix, std::move(opened), m_processId,
                                                        m_record);
    }
    m_run = std::move(run);
}

void PosixPlatform::endRun()
{
    forgetFolders();
    m_run.reset();
}

template <typename Action> RenameFolder &PosixPlatform::runFolder(Action action)
{
    if (!m_run->folder)
        throw m_run->refusal->toError(ErrorSubject::Item, action());
    return *m_run->folder;
}

void PosixPlatform::setWorkingDirectory(const QString &path)
{
    forgetFolders();
    if (!m_run || path != m_run->path) {
        changeWorkingDirectory(path);
        return;
    }
    const QString action = QStringLiteral("Cannot open folder %1").arg(quotedName(path));
    if (!m_run->folder)
        throw m_run->refusal->toError(ErrorSubject::Folder, action);
    if (::fchdir(m_run->folder->descriptor.get()) != 0)
        throw systemError(errno, ErrorSubject::Folder, action);
    m_workingInRunFolder = true;
}

// Bare names resolve in the working directory, which a run sets to its folder; full paths of
// the run folder's items in that folder as it was opened; any other full path in its folder,
// opened once for the renames in it.
template <typename Action>
RenameFolder &PosixPlatform::folderOf(const RenameTarget &target, Action action)
{
    if (target.folder.isEmpty()) {
        if (m_workingInRunFolder)
            return runFolder(action);
        if (!m_workingDirectory) {
            m_workingDirectory = std::make_unique<RenameFolder>(
                QString(), posix::FolderDescriptor(posix::FolderDescriptor::workingDirectory()),
                m_processId, m_record);
        }
        return *m_workingDirectory;
    }
    if (m_run && target.folder == m_run->prefix)
        return runFolder(action);
    // Outside a run's folder nothing was checked that a later rename could rely on: the path
    // is followed anew each time, and what was learnt of the folder is kept only while the
    // same item stands at it.
    if (!isRepresentableName(target.folder))
        throw posix::unrepresentableNameError(action());
    posix::FolderDescriptor opened =
        posix::openFolder(encodeName(target.folder), posix::FolderUse::Lookup);
    struct stat status;
    if (!opened.isValid() || ::fstat(opened.get(), &status) != 0)
        throw systemError(errno, ErrorSubject::Item, action());
    if (!m_otherFolder || m_otherFolder->text != target.folder ||
        m_otherFolder->identity != posix::identityOf(status)) {
        m_otherFolder.reset();
        m_otherFolder = std::make_unique<RenameFolder>(target.folder.toString(), std::move(opened),
                                                       m_processId, m_record);
        m_otherFolder->identity = posix::identityOf(status);
    }
    return *m_otherFolder;
}

// A rename that changes letter case only goes in two steps wherever the folder ignores case or
// may ignore it; any other is one rename that refuses to replace. On a folder known to tell
// case apart that is the whole cost of a rename: one renameat2, and no allocation once the
// folder is known.
void PosixPlatform::renameItem(const QString &oldPath, const QString &newPath)
{
    const std::optional<RenameTarget> wanted = renameToMake(oldPath, newPath);
    if (!wanted)
        return;
    const RenameTarget &target = *wanted;
    const auto action = [&] { return cannotRenameText(oldPath, shownNewPath(target)); };
    if (!isRepresentableName(target.oldName) || !isRepresentableName(target.newName))
        throw posix::unrepresentableNameError(action());
    RenameFolder &folder = folderOf(target, action);
    setName(m_oldName, target.oldName);
    setName(m_newName, target.newName);

    if (folder.folderCase != posix::FolderCase::Sensitive &&
        equalIgnoringCase(target.oldName.toString(), target.newName.toString())) {
        if (folder.folderCase == posix::FolderCase::Unknown)
            folder.folderCase =
                posix::probeFolderCase(folder.descriptor.get(), QByteArray(), m_oldName);
        // Where case is ignored a direct rename would find the item itself under the new
        // name, and some file systems then do nothing and report success.
        if (folder.folderCase != posix::FolderCase::Sensitive) {
            renameInTwoSteps(folder, target, oldPath);
            return;
        }
    }
    renameDirectly(folder, target, oldPath);
}

void PosixPlatform::renameDirectly(RenameFolder &folder, const RenameTarget &target,
                                   const QString &oldPath)
{
    const int error =
        posix::renameNoReplace(folder.descriptor.get(), m_oldName, m_newName, folder.support);
    if (error == 0)
        return;
    // What was learnt about the folder may be stale: another volume can have been mounted at
    // the same path since. Before a case-only rename is called a clash, ask once more.
    if (error == EEXIST && folder.folderCase == posix::FolderCase::Sensitive &&
        equalIgnoringCase(target.oldName.toString(), target.newName.toString()))
        folder.folderCase =
            posix::probeFolderCase(folder.descriptor.get(), QByteArray(), m_oldName);
    // The new name can find the item itself where case is ignored in ways beyond ours.
    if (error == EEXIST && folder.folderCase != posix::FolderCase::Sensitive &&
        (folder.folderCase == posix::FolderCase::Insensitive ||
         posix::sameItem(folder.descriptor.get(), m_oldName.constData(), m_newName.constData(),
                         posix::Links::NotFollowed))) {
        renameInTwoSteps(folder, target, oldPath);
        return;
    }
    throw cannotRename(error, oldPath, shownNewPath(target));
}

void PosixPlatform::renameInTwoSteps(RenameFolder &folder, const RenameTarget &target,
                                     const QString &oldPath)
{
    if (folder.room.reportedLimit == 0)
        folder.room.reportedLimit = folderNameLimit(folder.descriptor.get());
    folder.twoStep.run(QByteArray(), m_oldName, m_newName, oldPath, shownNewPath(target),
                       folder.room);
}

std::optional<TemporaryNameParts<QString>> PosixPlatform::parseLeftover(const RenameTarget &target)
{
    return parseLeftoverName(target);
}

void PosixPlatform::restoreLeftover(const RenameTarget &target, const QString &restoredPath,
                                    const QString &action)
{
    RenameFolder &folder = folderOf(target, [&] { return action; });
    setName(m_oldName, target.oldName);
    setName(m_newName, QStringView(restoredPath).sliced(target.folder.size()));
    const int error =
        posix::renameNoReplace(folder.descriptor.get(), m_oldName, m_newName, folder.support);
    if (error != 0)
        throw systemError(error, ErrorSubject::Item, action);
}

// The working directory against the item at path itself: a link to it is another item, which
// its own rename would not touch. An item of the run's folder is looked up in it as it was
// opened. Where either cannot be looked up the answer is no, and the rename that follows
// reports what is wrong.
bool PosixPlatform::isWorkingDirectory(const QString &path)
{
    if (!isRepresentableName(path))
        return false;
    struct stat workingDirectory;
    struct stat item;
    if (::stat(".", &workingDirectory) != 0)
        return false;
    const QStringView name = QStringView(path).sliced(path.lastIndexOf(QLatin1Char('/')) + 1);
    bool found = false;
    if (m_run && path.size() == m_run->prefix.size() + name.size() &&
        path.startsWith(m_run->prefix)) {
        found = m_run->folder &&
                ::fstatat(m_run->folder->descriptor.get(), encodeName(name).constData(), &item,
                          AT_SYMLINK_NOFOLLOW) == 0;
    } else {
        found = statItem(encodeName(path), item);
    }
    return found && S_ISDIR(item.st_mode) && posix::isSameItem(item, workingDirectory);
}

void PosixPlatform::checkRunFolder()
{
    if (m_run && !m_run->folder) {
        throw m_run->refusal->toError(
            ErrorSubject::Folder,
            QStringLiteral("Cannot open folder %1").arg(quotedName(m_run->path)));
    }
}

// The name in the run's folder that path resolves to: a bare name while the working directory
// is that folder, or a full path of one of its items.
std::optional<QStringView> PosixPlatform::runFolderItemName(const QString &path) const
{
    if (!path.contains(QLatin1Char('/'))) {
        if (!m_workingInRunFolder)
            return std::nullopt;
        return QStringView(path);
    }
    if (path.size() > m_run->prefix.size() && path.startsWith(m_run->prefix) &&
        path.lastIndexOf(QLatin1Char('/')) == m_run->prefix.size() - 1)
        return QStringView(path).sliced(m_run->prefix.size());
    return std::nullopt;
}

// One fstatat in the folder as it was opened: the cheapest look at an item that the run just
// renamed, and one that no folder put at the path since can answer. A listing that tells the
// item's identity spares even that (a system call costs a sizeable part of a rename).
std::optional<ItemIdentity> PosixPlatform::runItemIdentity(const QString &path,
                                                           const ItemIdentity *listed)
{
    if (!m_run || !m_run->folder)
        return std::nullopt;
    const std::optional<QStringView> name = runFolderItemName(path);
    if (!name)
        return std::nullopt;
    if (listed)
        return *listed;
    if (!isRepresentableName(*name))
        return std::nullopt;
    setName(m_newName, *name);
    struct stat status;
    if (::fstatat(m_run->folder->descriptor.get(), m_newName.constData(), &status,
                  AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return posix::identityOf(status);
}

// On the local volumes whose entries tell an item's own inode number, a subfolder's entry
// tells it too, but where a volume is mounted on it; such a folder cannot be renamed (EBUSY),
// so for a subfolder the run goes on to rename the entry's number is the item's. A link's
// entry is left to the look at the link itself.
std::optional<ItemIdentity> PosixPlatform::listedRunSubfolder(const QString &path)
{
    // A subfolder is renamed by its full path; a bare name is a file's.
    if (!m_run || !m_run->folder || !m_run->readable || !path.contains(QLatin1Char('/')))
        return std::nullopt;
    const std::optional<QStringView> name = runFolderItemName(path);
    if (!name || !isRepresentableName(*name))
        return std::nullopt;
    if (!m_run->subfolders) {
        if (++m_run->subfolderAsks < 2)
            return std::nullopt;
        m_run->subfolders = readRunSubfolders();
    }
    setName(m_lookedUpName, *name);
    const auto found = m_run->subfolders->constFind(m_lookedUpName);
    if (found == m_run->subfolders->constEnd())
        return std::nullopt;
    return ItemIdentity{m_run->identity.volume, *found};
}

// A reading that fails tells nothing, and each renamed item is looked at instead, as without
// a reading.
QHash<QByteArray, quint64> PosixPlatform::readRunSubfolders()
{
    QHash<QByteArray, quint64> numbers;
    const int fd = m_run->folder->descriptor.get();
    if (!posix::isInPlaceLocalVolume(fd))
        return numbers;
    const posix::DirectoryStream::Borrowed before = m_run->startReading();
    // Gathered first, so that the table is made once at its size.
    std::vector<std::pair<QByteArray, quint64>> found;
    try {
        posix::DirectoryStream entries(fd, before, QString());
        entries.forEachVisible([&](const posix::DirectoryEntry &entry) {
            if (entry.type == DT_DIR)
                found.emplace_back(entry.name.toByteArray(), entry.number);
        });
    } catch (const RuntimeError &) {
        return numbers;
    }
    numbers.reserve(qsizetype(found.size()));
    for (const auto &[name, number] : found)
        numbers.insert(name, number);
    return numbers;
}

// The working directory is the run's folder: fchdir made it so from this very descriptor, and
// nothing in a run changes the working directory but setWorkingDirectory.
std::optional<FolderListing> PosixPlatform::runFolderFiles()
{
    if (!m_workingInRunFolder || !m_run->readable)
        return std::nullopt;
    const posix::DirectoryStream::Borrowed before = m_run->startReading();
    posix::DirectoryStream entries(
        m_run->folder->descriptor.get(), before,
        QStringLiteral("Cannot read folder %1").arg(quotedName(QStringLiteral("."))));
    FolderListing listing{m_run->identity, false, {}, {}};
    posix::listEntriesOfKind(entries, EntryKind::PlainFile, listing);
    return listing;
}

} // namespace

std::unique_ptr<NativePlatform> makeNativePlatform(TwoStepRecord *record)
{
    return std::make_unique<PosixPlatform>(record);
}

} // namespace runtime
