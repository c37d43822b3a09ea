// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/leftovername.h"
#include "runtime/renametarget.h"

#include <QString>

#include <functional>
#include <optional>

namespace runtime {

class TwoStepRecord;

// A temporary name that a rename left behind, its process killed between the two steps, is
// never converted itself: that would bury the old name it holds for good. Its item gets that
// name back and is then converted like any other. The temporary names of another running copy
// are that run's business, and are left as they are. Only a change of case is taken this way.
// The sequence is every platform's; the steps that touch names and items are its own.
struct LeftoverSteps
{
    // The parts of the target's old name where it is a temporary name of ours; else nothing.
    std::function<std::optional<TemporaryNameParts<QString>>(const RenameTarget &target)> parse;
    // Whether the process that made the name may still be running.
    std::function<bool(qint64 processId)> mayBeAnotherInstance;
    // Moves the item from the target's old name to restoredPath in the same folder, never
    // replacing another item; throws RuntimeError whose description is action and the reason.
    std::function<void(const RenameTarget &target, const QString &restoredPath,
                       const QString &action)>
        restore;
    // The platform's ordinary rename of one item.
    std::function<void(const QString &oldPath, const QString &newPath)> renameItem;
    // Whether a bare name in the working directory is the program's own file, which a run
    // never renames, so that a temporary name holding it is no leftover of ours. Unset: none is.
    std::function<bool(const QString &bareName)> isOwnExecutable;
    // Where the whole old names of cut temporary names are kept, if anywhere.
    TwoStepRecord *record = nullptr;
};

// Renames the item at oldPath to newPath where oldPath's name is a temporary name of ours:
// gives it its old name back, without replacing, and converts that. Where the temporary name
// holds only the start of the old name, the whole name comes from the record. False for a
// rename that is no change of case, or a name that is no temporary name of ours; the caller
// renames those itself. Throws RuntimeError.
bool renameLeftover(const QString &oldPath, const QString &newPath, const LeftoverSteps &steps);

} // namespace runtime
