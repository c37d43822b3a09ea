// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/nativeplatform.h"
#include "runtime/paths.h"
#include "runtime/runtimeerror.h"
#include "runtime/windows/errormap.h"
#include "runtime/windows/itemhandle.h"
#include "runtime/windows/twosteprename.h"
#include "runtime/workingdirectory.h"

#include <QDir>

#include <optional>
#include <vector>
#include <windows.h>

namespace runtime {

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

std::optional<TemporaryNameParts<QString>> parseLeftoverName(const RenameTarget &target)
{
    return windows::TwoStepRename::parseTemporaryName(target.oldName.toString());
}

namespace {

// Whether two paths name one item, each looked at itself (a link is an item of its own).
bool sameItem(const QString &a, const QString &b)
{
    const std::optional<ItemIdentity> first = windows::identityAt(a, windows::Links::NotFollowed);
    return first && first == windows::identityAt(b, windows::Links::NotFollowed);
}

// The name as the folder spells it, found by a lookup that ignores case; empty when none.
QString spellingOnDisk(const QString &path)
{
    WIN32_FIND_DATAW data;
    const windows::FindHandle search(::FindFirstFileExW(windows::nativePath(path).c_str(),
                                                        FindExInfoBasic, &data,
                                                        FindExSearchNameMatch, nullptr, 0));
    if (!search.isValid())
        return QString();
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

RuntimeError cannotRename(unsigned long error, const QString &from, const QString &to)
{
    return windows::systemError(error, ErrorSubject::Item, cannotRenameText(from, to));
}

// The folder of a run as it was opened at the run's start. The handle is held for the run
// without sharing the right to delete, so on NTFS the folder cannot be renamed or moved away
// from its path meanwhile; where that cannot be had, or the file system does not keep to it
// (Wine on a Linux disk), the identity at the path is checked again before each rename.
struct RunFolder
{
    QString path;   // as the list holds it
    QString prefix; // what the full paths of its items start with: path and a separator
    ItemIdentity identity;
    windows::Handle held;
    std::optional<RuntimeError> refusal; // why the run may not act there
};

// 76, as for a folder that has gone: the path no longer leads to the folder the user opened.
RuntimeError notTheListedFolder(const QString &action)
{
    return RuntimeError(errors::PathNotFound,
                        action + QStringLiteral(": it is no longer the folder the list showed; "
                                                "another item stands at its path"));
}

class WindowsPlatform : public NativePlatform
{
public:
    explicit WindowsPlatform(TwoStepRecord *record)
        : m_twoStep([this](const QString &from, const QString &to) { return move(from, to); },
                    sameItem, windows::TwoStepRename::spellingsOnDisk,
                    qint64(::GetCurrentProcessId()), record)
    {
    }

    void beginRun(const ListedFolder &folder) override;
    void endRun() override;
    void setWorkingDirectory(const QString &path) override;
    void renameItem(const QString &oldPath, const QString &newPath) override;
    std::optional<TemporaryNameParts<QString>> parseLeftover(const RenameTarget &target) override;
    void restoreLeftover(const RenameTarget &target, const QString &restoredPath,
                         const QString &action) override;
    bool isWorkingDirectory(const QString &path) override;
    bool pathsIgnoreCase() const override { return true; }
    void checkRunFolder() override;
    std::optional<ItemIdentity> runItemIdentity(const QString &path,
                                                const ItemIdentity *listed) override;
    // Each renamed subfolder is looked at itself.
    std::optional<ItemIdentity> listedRunSubfolder(const QString &) override
    {
        return std::nullopt;
    }
    // The working directory is listed by its path, as the folder list reads folders.
    std::optional<FolderListing> runFolderFiles() override { return std::nullopt; }

private:
    bool runFolderStandsAt(QStringView folder) const;
    void checkRunFolder(const RenameTarget &target) const;
    unsigned long move(const QString &from, const QString &to) const;
    void renameCaseOnly(const RenameTarget &target, const QString &from, const QString &to);

    std::optional<RunFolder> m_run;
    // Whether bare names resolve in the run's folder: the working directory was set to it.
    bool m_workingInRunFolder = false;
    windows::TwoStepRename m_twoStep;
};

void WindowsPlatform::beginRun(const ListedFolder &listed)
{
    m_workingInRunFolder = false;
    m_run.reset();
    RunFolder run;
    run.path = listed.path;
    run.prefix =
        listed.path.endsWith(QLatin1Char('/')) ? listed.path : listed.path + QLatin1Char('/');
    run.identity = listed.identity;
    // A link or junction in its last part is followed only where the list went through one
    // too: one put where the list read a folder is another item, whatever it leads to.
    run.held = windows::openFolderToHold(
        listed.path, listed.throughLink ? windows::Links::Followed : windows::Links::NotFollowed);
    const std::optional<windows::HandleFacts> facts = windows::factsOf(run.held);
    const QString action = QStringLiteral("Cannot open folder %1").arg(quotedName(listed.path));
    if (!facts)
        run.refusal = windows::systemError(::GetLastError(), ErrorSubject::Folder, action);
    else if (facts->isLink || facts->identity != listed.identity)
        run.refusal = notTheListedFolder(action);
    m_run = std::move(run);
}

void WindowsPlatform::endRun()
{
    m_workingInRunFolder = false;
    m_run.reset();
}

void WindowsPlatform::setWorkingDirectory(const QString &path)
{
    m_workingInRunFolder = false;
    if (!m_run || path != m_run->path) {
        changeWorkingDirectory(path);
        return;
    }
    if (m_run->refusal)
        throw *m_run->refusal;
    changeWorkingDirectory(path);
    // The path is followed once more to get there: the folder entered must be the one opened.
    if (windows::identityAt(QStringLiteral("."), windows::Links::Followed) != m_run->identity)
        throw notTheListedFolder(QStringLiteral("Cannot open folder %1").arg(quotedName(path)));
    m_workingInRunFolder = true;
}

// Renames go by path here (the two-step rename's steps take paths), so where they resolve in
// the run's folder, the item at its path is checked to be the folder opened before each one.
// folder is the folder part of a rename's paths: empty for bare names, else ending in '/'.
bool WindowsPlatform::runFolderStandsAt(QStringView folder) const
{
    if (!m_run)
        return true;
    QString path;
    if (folder.isEmpty() && m_workingInRunFolder)
        path = QStringLiteral(".");
    else if (!folder.isEmpty() && folder == m_run->prefix)
        path = m_run->path;
    else
        return true;
    return !m_run->refusal &&
           windows::identityAt(path, windows::Links::Followed) == m_run->identity;
}

// A rename in a run's folder that was refused at the start fails with what was found then.
void WindowsPlatform::checkRunFolder(const RenameTarget &target) const
{
    if (m_run && m_run->refusal &&
        ((target.folder.isEmpty() && m_workingInRunFolder) || target.folder == m_run->prefix))
        throw *m_run->refusal;
}

// One step of a rename; the path not found where the run's folder no longer stands at its
// path.
unsigned long WindowsPlatform::move(const QString &from, const QString &to) const
{
    const QStringView folder = QStringView(from).left(from.lastIndexOf(QLatin1Char('/')) + 1);
    if (!runFolderStandsAt(folder))
        return ERROR_PATH_NOT_FOUND;
    return moveNoReplace(from, to);
}

// Windows looks names up without regard to case, so a rename that changes letter case only
// finds the item itself under its new name: NTFS then renames in place, but other file
// systems (Wine on a Linux disk, some network shares) report success and change nothing, or
// refuse. Such a rename is checked and, where it did not happen, done in two steps. Any other
// rename is one MoveFileExW, which without MOVEFILE_REPLACE_EXISTING never replaces an item.
void WindowsPlatform::renameItem(const QString &oldPath, const QString &newPath)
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
    checkRunFolder(target);
    if (equalIgnoringCase(target.oldName.toString(), target.newName.toString())) {
        renameCaseOnly(target, from, to);
        return;
    }
    const unsigned long error = move(from, to);
    if (error != 0)
        throw cannotRename(error, from, to);
}

void WindowsPlatform::renameCaseOnly(const RenameTarget &target, const QString &from,
                                     const QString &to)
{
    const unsigned long error = move(from, to);
    // Only an item other than this one under the new name is a clash (a folder that tells
    // case apart can hold both spellings).
    if (error != 0 && !(windows::isTaken(error) && sameItem(from, to)))
        throw cannotRename(error, from, to);
    if (error == 0 && spellingOnDisk(to) == target.newName)
        return;
    m_twoStep.run(target.folder.toString(), target.oldName.toString(), target.newName.toString(),
                  from, to);
}

// Names are UTF-16 text as they stand.
std::optional<TemporaryNameParts<QString>>
WindowsPlatform::parseLeftover(const RenameTarget &target)
{
    return parseLeftoverName(target);
}

void WindowsPlatform::restoreLeftover(const RenameTarget &target, const QString &restoredPath,
                                      const QString &action)
{
    checkRunFolder(target);
    const unsigned long error =
        move(target.folder.toString() + target.oldName.toString(), restoredPath);
    if (error != 0)
        throw windows::systemError(error, ErrorSubject::Item, action);
}

// The working directory against the item at path itself: a junction or link to it is another
// item, which its own rename would not touch.
bool WindowsPlatform::isWorkingDirectory(const QString &path)
{
    const std::optional<ItemIdentity> item = windows::identityAt(path, windows::Links::NotFollowed);
    return item && item == windows::identityAt(QStringLiteral("."), windows::Links::Followed);
}

void WindowsPlatform::checkRunFolder()
{
    if (!m_run)
        return;
    if (m_run->refusal)
        throw *m_run->refusal;
    if (!runFolderStandsAt(m_run->prefix))
        throw notTheListedFolder(
            QStringLiteral("Cannot open folder %1").arg(quotedName(m_run->path)));
}

// A listing here never tells an item's identity: the file index comes from a handle alone.
std::optional<ItemIdentity> WindowsPlatform::runItemIdentity(const QString &path,
                                                             const ItemIdentity * /*listed*/)
{
    if (!m_run || m_run->refusal)
        return std::nullopt;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const bool inRunFolder = slash < 0 ? m_workingInRunFolder
                                       : slash == m_run->prefix.size() - 1 &&
                                             path.startsWith(m_run->prefix) &&
                                             path.size() > m_run->prefix.size();
    if (!inRunFolder || !runFolderStandsAt(QStringView(path).left(slash + 1)))
        return std::nullopt;
    return windows::identityAt(path, windows::Links::NotFollowed);
}

} // namespace

std::unique_ptr<NativePlatform> makeNativePlatform(TwoStepRecord *record)
{
    return std::make_unique<WindowsPlatform>(record);
}

} // namespace runtime
