// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/nativeundofiles.h"

#include "runtime/folderentries.h"
#include "runtime/leftovername.h"
#include "runtime/nativefilesystem.h"
#include "runtime/paths.h"
#include "runtime/runtimeerror.h"

#include <QDebug>
#include <QDir>

namespace runtime {

namespace {

QString withSeparator(const QString &folderPath)
{
    return folderPath.endsWith(QLatin1Char('/')) ? folderPath : folderPath + QLatin1Char('/');
}

RuntimeError notTheRunsFolder(const QString &folderPath)
{
    return RuntimeError(errors::PathNotFound,
                        QStringLiteral("The last run cannot be undone: %1 is no longer the "
                                       "folder it renamed in; another item stands at its path")
                            .arg(quotedName(folderPath)));
}

} // namespace

NativeUndoFiles::NativeUndoFiles(NativeFileSystem &files, RenameJournal &journal)
    : m_files(files), m_journal(journal)
{
}

std::optional<JournalRun> NativeUndoFiles::lastRun()
{
    return m_journal.lastRun();
}

// A folder given is followed as the run's list followed it; what counts is that the folder found
// there is the one the run renamed in. A folder below the one the run began in was met by a
// walk, which goes into no link: it is looked for as it was met, inside that folder.
void NativeUndoFiles::begin(const QString &folderPath, const ItemIdentity &folder)
{
    if (!m_begun) {
        m_runFolder = folder;
        m_runPrefix = withSeparator(folderPath);
    }
    const FolderListing found = lookAtFolder(folderPath);
    if (found.folder != folder)
        throw notTheRunsFolder(folderPath);
    ListedFolder listed{folderPath, folder, true};
    if (folderPath.size() > m_runPrefix.size() && folderPath.startsWith(m_runPrefix)) {
        listed.throughLink = false;
        // Only the folder the run began in is known of the folders above: the levels between
        // are climbed unchecked.
        const qsizetype levels = QStringView(folderPath).sliced(m_runPrefix.size()).count(u'/') + 1;
        listed.within.assign(std::size_t(levels - 1), ItemIdentity{});
        listed.within.push_back(m_runFolder);
    }
    m_files.beginUndo(listed);
    m_begun = true;
    try {
        m_files.checkRunFolder();
    } catch (const RuntimeError &failure) {
        if (failure.number() == errors::PathNotFound)
            throw notTheRunsFolder(folderPath);
        throw;
    }
    m_folderPath = folderPath;
    m_folder = folder;
    m_prefix = withSeparator(folderPath);
    m_recordFailed = false;
}

std::optional<ItemIdentity> NativeUndoFiles::identityOf(const QString &name)
{
    return m_files.runItemIdentity(m_prefix + name);
}

void NativeUndoFiles::putBack(const JournalRename &rename)
{
    m_files.renameItem(m_prefix + rename.newName, m_prefix + rename.oldName);
    if (m_recordFailed)
        return;
    try {
        m_journal.recordUndone({m_folderPath, m_folder}, rename);
    } catch (const RuntimeError &failure) {
        // The name is back all the same. An undo started again finds the item under its old
        // name and leaves it so; only that it was this undo's cannot be told.
        m_recordFailed = true;
        qWarning().noquote() << failure.description();
    }
}

// A file's two-step record names the folder as the working directory spells it, a
// subfolder's as the run's list did.
std::vector<std::pair<QString, QString>> NativeUndoFiles::leftovers(const QString &folderPath)
{
    const QString prefix =
        folderPath.endsWith(QLatin1Char('/')) ? folderPath : folderPath + QLatin1Char('/');
    std::vector<std::pair<QString, QString>> found =
        m_journal.openTwoStepsIn(recordFolderPath(prefix));
    const QString physical = QDir(folderPath).canonicalPath();
    if (!physical.isEmpty() && physical != recordFolderPath(prefix)) {
        for (auto &leftover : m_journal.openTwoStepsIn(physical))
            found.push_back(std::move(leftover));
    }
    return found;
}

void NativeUndoFiles::restoreLeftover(const QString &temporaryName, const QString &oldName)
{
    m_files.renameItem(m_prefix + temporaryName, m_prefix + oldName);
    m_journal.end(recordFolderPath(m_prefix), temporaryName);
    const QString physical = QDir(m_folderPath).canonicalPath();
    if (!physical.isEmpty())
        m_journal.end(physical, temporaryName);
}

void NativeUndoFiles::end(bool complete)
{
    if (m_begun)
        m_files.endRun();
    m_begun = false;
    if (complete)
        m_journal.forgetLastRun();
    else
        m_journal.finishRun();
}

} // namespace runtime
