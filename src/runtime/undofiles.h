// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/itemidentity.h"
#include "runtime/renamejournal.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace runtime {

// What an undo of the last run reads and changes: the last run's journal, and the items of its
// folder, renamed with the run's own rules. Every member may throw RuntimeError.
class UndoFiles
{
public:
    virtual ~UndoFiles() = default;

    // The last run as its journal holds it; nothing when there is none. Throws when the journal
    // is damaged or could not be written whole: then that run cannot be undone.
    virtual std::optional<JournalRun> lastRun() = 0;
    // Opens a folder of the run for the undo, by its path, in place of one opened before;
    // throws, and nothing is touched, when the item at that path is no longer the folder the
    // run renamed in (identity).
    virtual void begin(const QString &folderPath, const ItemIdentity &folder) = 0;
    // The item at a bare name of that folder itself (a link is an item of its own), if any.
    virtual std::optional<ItemIdentity> identityOf(const QString &name) = 0;
    // Renames the item back from the rename's new name to its old one, with the run's
    // no-replace rename and two-step rule, and records that it is back (in the folder begun),
    // so that an undo killed later skips it.
    virtual void putBack(const JournalRename &rename) = 0;
    // The two-step renames in that folder that a killed run (or undo) left under way: each
    // temporary name with the whole old name it stands for.
    virtual std::vector<std::pair<QString, QString>> leftovers(const QString &folderPath) = 0;
    // Gives the item under a leftover temporary name its whole old name back, never replacing
    // another item, and closes its record.
    virtual void restoreLeftover(const QString &temporaryName, const QString &oldName) = 0;
    // The undo has ended. complete: it went through every rename, so the last run is forgotten
    // (an undo is not undone in turn), and that may throw; otherwise it never throws.
    virtual void end(bool complete) = 0;
};

} // namespace runtime
