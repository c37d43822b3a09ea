// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/undofiles.h"

namespace runtime {

class NativeFileSystem;
class RenameJournal;

// The undo's files on the machine's own file system, renamed through the same NativeFileSystem
// as a run, in the folder of the journal's last run.
class NativeUndoFiles : public UndoFiles
{
public:
    NativeUndoFiles(NativeFileSystem &files, RenameJournal &journal);

    std::optional<JournalRun> lastRun() override;
    void begin(const QString &folderPath, const ItemIdentity &folder) override;
    std::optional<ItemIdentity> identityOf(const QString &name) override;
    void putBack(const JournalRename &rename) override;
    std::vector<std::pair<QString, QString>> leftovers(const QString &folderPath) override;
    void restoreLeftover(const QString &temporaryName, const QString &oldName) override;
    void end(bool complete) override;

private:
    NativeFileSystem &m_files;
    RenameJournal &m_journal;
    QString m_folderPath;
    ItemIdentity m_folder;
    QString m_prefix; // the folder's path and a separator
    bool m_begun = false;
    // The folder the undone run began in, and its path with a separator: a folder of the run
    // below it was walked into, never reached through a link, and is acted in only while it
    // still lies in it.
    ItemIdentity m_runFolder;
    QString m_runPrefix;
    bool m_recordFailed = false;
};

} // namespace runtime
