// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/nativefilesystem.h"

#include "runtime/folderentries.h"
#include "runtime/nativeplatform.h"
#include "runtime/otherinstance.h"
#include "runtime/renamejournal.h"
#include "runtime/runtimeerror.h"
#include "runtime/workingdirectory.h"

#include <utility>

namespace runtime {

// The sequence that is the same on every platform; the steps that touch the system are the
// platform's (NativePlatform).

NativeFileSystem::NativeFileSystem(RenameJournal *journal)
    : m_journal(journal), m_platform(makeNativePlatform(journal)), m_leftoverSteps(leftoverSteps())
{
}

NativeFileSystem::~NativeFileSystem() = default;

// A leftover's restore is the same sequence everywhere; reading the name and moving the item
// are the platform's.
LeftoverSteps NativeFileSystem::leftoverSteps()
{
    LeftoverSteps steps;
    steps.parse = [this](const RenameTarget &target) { return m_platform->parseLeftover(target); };
    steps.mayBeAnotherInstance = mayBeAnotherInstance;
    steps.restore = [this](const RenameTarget &target, const QString &restoredPath,
                           const QString &action) {
        m_platform->restoreLeftover(target, restoredPath, action);
    };
    // The leftover's own put-back is a repair, not the run's rename: what the run did is the
    // conversion from the whole old name that follows it.
    steps.renameItem = [this](const QString &oldPath, const QString &newPath) {
        renameAndRecord(oldPath, newPath);
    };
    steps.isOwnExecutable = [this](const QString &bareName) { return isOwnExecutable(bareName); };
    steps.record = m_journal;
    return steps;
}

void NativeFileSystem::beginRun(const ListedFolder &folder)
{
    m_platform->beginRun(folder);
    m_recording = false;
    m_runFolder = folder.identity;
    m_entriesFolder.reset();
    m_workingDirectory.reset();
    if (m_journal == nullptr)
        return;
    try {
        m_journal->startRun(folder.path, folder.identity);
        m_recording = true;
    } catch (const RuntimeError &failure) {
        m_journal->abandonRun(failure.description());
    }
}

void NativeFileSystem::beginUndo(const ListedFolder &folder)
{
    m_platform->beginRun(folder);
    m_recording = false;
    m_runFolder = folder.identity;
    m_entriesFolder.reset();
    m_workingDirectory.reset();
}

void NativeFileSystem::endRun()
{
    m_platform->endRun();
    m_recording = false;
    m_runFolder.reset();
    m_entriesFolder.reset();
    m_workingDirectory.reset();
    if (m_journal != nullptr)
        m_journal->finishRun();
}

void NativeFileSystem::checkRunFolder()
{
    m_platform->checkRunFolder();
}

std::optional<ItemIdentity> NativeFileSystem::runItemIdentity(const QString &path)
{
    return m_platform->runItemIdentity(path, nullptr);
}

// Recorded once done, never before: the journal holds only what happened. Only a rename in the
// run's folder is the run's; one to exactly the present name changes nothing. What a listing
// of the folder tells of the item is asked before the rename, while its old name still names
// it in the folder.
void NativeFileSystem::renameAndRecord(const QString &oldName, const QString &newName)
{
    const bool recorded = m_recording && oldName != newName;
    std::optional<ItemIdentity> listed;
    if (recorded) {
        if (m_runFolder && m_runFolder == m_entriesFolder)
            listed = m_entries.identityOfLatest(oldName);
        if (!listed)
            listed = m_platform->listedRunSubfolder(oldName);
    }
    m_platform->renameItem(oldName, newName);
    if (!recorded)
        return;
    const std::optional<ItemIdentity> item =
        m_platform->runItemIdentity(newName, listed ? &*listed : nullptr);
    if (!item)
        return;
    const auto bare = [](const QString &path) {
        return QStringView(path).sliced(path.lastIndexOf(QLatin1Char('/')) + 1);
    };
    try {
        m_journal->recordRename(bare(oldName), bare(newName), *item);
    } catch (const RuntimeError &failure) {
        m_recording = false;
        m_journal->abandonRun(failure.description());
    }
}

void NativeFileSystem::setWorkingDirectory(const QString &path)
{
    m_workingDirectory.reset();
    m_platform->setWorkingDirectory(path);
}

QString NativeFileSystem::workingDirectory()
{
    if (!m_runFolder)
        return currentWorkingDirectory();
    if (!m_workingDirectory)
        m_workingDirectory = currentWorkingDirectory();
    return *m_workingDirectory;
}

QString NativeFileSystem::findFirstEntry(const QString &pattern, int attributes)
{
    requireEveryPlainFile(pattern, attributes);
    std::optional<FolderListing> listing = m_platform->runFolderFiles();
    if (!listing)
        listing = readFolder(QStringLiteral("."), EntryKind::PlainFile);
    m_entriesFolder = listing->folder;
    return m_entries.start(std::move(listing->names), std::move(listing->identities));
}

QString NativeFileSystem::findNextEntry()
{
    return m_entries.next();
}

void NativeFileSystem::renameItem(const QString &oldName, const QString &newName)
{
    if (mayBeTemporaryName(oldName) && renameLeftover(oldName, newName, m_leftoverSteps))
        return;
    renameAndRecord(oldName, newName);
}

// Only a name that matches the executable's costs a look at the working directory.
bool NativeFileSystem::isOwnExecutable(const QString &bareName)
{
    return m_ownExecutable.isIn(bareName, currentWorkingDirectory, m_platform->pathsIgnoreCase());
}

bool NativeFileSystem::isWorkingDirectory(const QString &path, const QString &workingDirectory)
{
    return sameOwnName(path, workingDirectory) && m_platform->isWorkingDirectory(path);
}

} // namespace runtime
