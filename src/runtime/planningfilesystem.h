// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/entrysnapshot.h"
#include "runtime/filesystem.h"
#include "runtime/folderfacts.h"
#include "runtime/ownexecutable.h"
#include "runtime/renametarget.h"

#include <QHash>
#include <QString>

#include <optional>

namespace runtime {

// A file system that plans a run instead of making it: the run's own steps drive it, and where
// they would rename, it records the rename and renames nothing; where they would change the
// working directory, it keeps a working directory of its own. So a plan takes exactly the
// decisions the run would take, on the folders as they are now, and leaves them as they are.
//
// Until the plan sets a working directory it is the process's, as files reports it. A rename
// is refused with error 58 where another item bears the new name: among the names the folder
// holds, with the renames planned so far made, compared as the folder compares names (exactly
// where it tells case apart, letter case aside where it ignores case or cannot be told).
class PlanningFileSystem : public FileSystem
{
public:
    explicit PlanningFileSystem(FileSystem &files);

    // The rename the last renameItem asked for, whatever came of it.
    struct Rename
    {
        enum class Leftover
        {
            None,
            Restored,     // a killed run's temporary name: its old name back, then converted
            OfAnotherRun, // a temporary name of a copy still running, left as it is
        };
        QString oldPath;
        QString newPath;
        // The item's own name after the rename as planned, whether or not all of it would go
        // through: a leftover that gets its old name back keeps it where the conversion fails.
        QString nameAfter;
        bool changesName = false; // false where the new name is exactly the old one
        Leftover leftover = Leftover::None;
        QString clashingName; // the item that bears the new name, where it was refused so
    };
    const std::optional<Rename> &lastRename() const { return m_lastRename; }

    void beginRun(const ListedFolder &folder) override;
    void endRun() override;
    void setWorkingDirectory(const QString &path) override;
    QString workingDirectory() override;
    QString findFirstEntry(const QString &pattern, int attributes) override;
    QString findNextEntry() override;
    void renameItem(const QString &oldName, const QString &newName) override;
    bool isOwnExecutable(const QString &bareName) override;
    bool isWorkingDirectory(const QString &path, const QString &workingDirectory) override;

private:
    // One folder's names as the plan has left them. Names are looked up exactly and, where the
    // folder ignores case or cannot tell, in both case forms, since two names can share an
    // upper-case form but not a lower-case one; those forms are made only for such a folder.
    struct FolderPlan
    {
        QHash<QString, int> names;
        QHash<QString, int> byLower;
        QHash<QString, int> byUpper;
        bool caseFormsMade = false;
        // Asked at the first rename that needs it, and again while it cannot be told.
        CaseRule caseRule = CaseRule::Unknown;
        NameLimit limit;
        RenameBlocker blocker;
        bool readable = true;
        bool missing = false;
    };

    void planRename(const QString &oldName, const QString &newName);
    void planRestore(const RenameTarget &target, const QString &restoredPath,
                     const QString &action);
    static void moveName(FolderPlan &plan, const QString &from, const QString &to);
    static void makeCaseForms(FolderPlan &plan);
    QString folderOf(QStringView folderPart);
    FolderPlan &planOf(const QString &folder);
    std::optional<QString> clashWith(FolderPlan &plan, const QString &folder,
                                     const QString &oldName, const QString &newName);

    FileSystem &m_files;
    OwnExecutable m_ownExecutable;
    std::optional<QString> m_workingDirectory;
    EntrySnapshot m_entries;
    bool m_ownEntries = false;
    // Each folder's plan by its own path; the paths by the spelling that named them.
    QHash<QString, FolderPlan> m_folders;
    QHash<QString, QString> m_folderNames;
    std::optional<Rename> m_lastRename;
    // The run's own sequence for a leftover temporary name, its moves planned here.
    LeftoverSteps m_leftoverSteps;
    bool m_restoredLeftover = false;
};

} // namespace runtime
