// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/entrysnapshot.h"
#include "runtime/filesystem.h"
#include "runtime/leftoverrestore.h"
#include "runtime/ownexecutable.h"

#include <memory>
#include <optional>

namespace runtime {

class NativePlatform;
class RenameJournal;

// The file operations on the machine's own file system. Paths use '/' between folders on
// every platform. Only one enumeration form exists: pattern "*.*" with attributes 0; any
// other throws error 5 (invalid procedure call). Failures carry the number of the system's
// reason (see runtime::errors; each platform maps its codes to them, a read-only volume to 75),
// and the description names the item and the reason. A run acts only in the folder the list
// showed (see NativePlatform): where another item stands at its path, its operations there
// fail with error 76 (path not found) and rename nothing.
//
// Given a journal, every run records in it its folder at its start, each rename it completed
// as soon as it is done (bare names and the item's identity), and each two-step rename under
// way with its whole old name. A journal that cannot be written never changes the run: its
// renames, messages and error numbers stay as they are (only a two-step rename that would
// have to cut its temporary name refuses, as it does without a record); the journal is
// abandoned (RenameJournal::abandonRun), so that no undo acts on a run it holds only part of.
class NativeFileSystem : public FileSystem
{
public:
    explicit NativeFileSystem(RenameJournal *journal = nullptr);
    ~NativeFileSystem() override;
    NativeFileSystem(const NativeFileSystem &) = delete;
    NativeFileSystem &operator=(const NativeFileSystem &) = delete;

    void beginRun(const ListedFolder &folder) override;
    void endRun() override;
    void setWorkingDirectory(const QString &path) override;
    QString workingDirectory() override;
    QString findFirstEntry(const QString &pattern, int attributes) override;
    QString findNextEntry() override;
    void renameItem(const QString &oldName, const QString &newName) override;
    bool isOwnExecutable(const QString &bareName) override;
    bool isWorkingDirectory(const QString &path, const QString &workingDirectory) override;

    // An undo of the last run begins in its folder: as beginRun, but the journal is not
    // started again and the renames are not recorded as a run's (the undo records what it
    // puts back itself); two-step renames are recorded as in a run.
    void beginUndo(const ListedFolder &folder);
    // Throws the refusal of the run's (or undo's) folder where it is no longer the item
    // begun with, or cannot be opened.
    void checkRunFolder();
    // The identity of the item at path itself, where path resolves in the run's folder (a
    // bare name once the working directory is that folder, or a full path of its item).
    std::optional<ItemIdentity> runItemIdentity(const QString &path);

private:
    LeftoverSteps leftoverSteps();
    void renameAndRecord(const QString &oldName, const QString &newName);

    RenameJournal *m_journal;
    bool m_recording = false; // the run's renames go to the journal
    std::unique_ptr<NativePlatform> m_platform;
    LeftoverSteps m_leftoverSteps;
    OwnExecutable m_ownExecutable;
    EntrySnapshot m_entries;
    // The folder the entries were listed in, and the one the run was begun with: where they
    // are the same item, the listing's identities are the run folder's items'.
    std::optional<ItemIdentity> m_entriesFolder;
    std::optional<ItemIdentity> m_runFolder;
    // The working directory's text as the run read it: kept in the process, as Windows keeps
    // it, so that a folder pass asks the system once and not once per subfolder. The run
    // renames only items directly in its folder: where one of them holds the working
    // directory, the working directory lies two levels down or more and no entry's text can
    // match it, old text or new, and the look at the item compares the last name and the
    // item itself. A rename by another program is seen from the next run on.
    std::optional<QString> m_workingDirectory;
};

} // namespace runtime
