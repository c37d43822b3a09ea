// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/itemidentity.h"
#include "runtime/renamejournal.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace runtime {
class RuntimeError;
class UndoFiles;
} // namespace runtime

namespace convert {

// An item a killed run left under a temporary name: where, the name, and the whole old name.
struct UndoLeftover
{
    std::size_t folder; // in UndoPlan::folders
    QString temporaryName;
    QString oldName;
};

// What an undo of the last run would put back: its folder, and the renames of the run not yet
// put back by an earlier undo, in the order the run made them.
struct UndoPlan
{
    QString folderPath;
    runtime::ItemIdentity folder;
    std::vector<runtime::JournalRename> renames;
    std::vector<UndoLeftover> leftovers;
    // Every folder of the run, the one it began in (folderPath) first.
    std::vector<runtime::JournalFolder> folders;

    // Nothing to put back: the run renamed nothing, or an undo put back all of it.
    bool isEmpty() const { return renames.empty() && leftovers.empty(); }
    qsizetype itemCount() const { return qsizetype(renames.size()) + qsizetype(leftovers.size()); }
};

// The last run's undo, or nothing when there is no last run. Throws runtime::RuntimeError when the
// journal is damaged or does not hold the whole run: then the last run cannot be undone.
std::optional<UndoPlan> planUndo(runtime::UndoFiles &files);

// The one question asked before an undo: "Put back the names of 1,234 items in /media/card?";
// for a run over several folders, "... in /media/card and 12 other folders?".
QString undoQuestion(const UndoPlan &plan);

// Told of each item the undo leaves as it is, once, with its name and the reason; the undo goes
// on afterwards. Must not throw.
class UndoReporter
{
public:
    virtual ~UndoReporter() = default;
    virtual void itemLeft(const runtime::JournalRename &rename,
                          const runtime::RuntimeError &reason) = 0;
};

struct UndoOutcome
{
    qsizetype putBack = 0;
    qsizetype left = 0;
};

// Puts back each name of the plan, the latest rename first. An item is renamed only while it
// still is the item the run renamed (its identity) under the name the run gave it; one found
// under its old name already (an undo killed part-way) is left so and counts as put back.
// Throws runtime::RuntimeError before anything is renamed when the folder at the plan's path is
// no longer the run's; each item of any other folder of the run that is no longer the run's is
// left, and reported. At the end, the last run is forgotten.
UndoOutcome runUndo(runtime::UndoFiles &files, const UndoPlan &plan, UndoReporter &reporter);

} // namespace convert
