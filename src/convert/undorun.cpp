// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/undorun.h"

#include "runtime/paths.h"
#include "runtime/runtimeerror.h"
#include "runtime/undofiles.h"

#include <QDir>
#include <QLocale>
#include <QScopeGuard>

namespace convert {

namespace {

QString cannotPutBack(const runtime::JournalRename &rename)
{
    return QStringLiteral("Cannot put back the name %1 of %2")
        .arg(runtime::quotedName(rename.oldName), runtime::quotedName(rename.newName));
}

// Why the item at the rename's new name may not be touched, or nothing when it may.
std::optional<runtime::RuntimeError> whyLeft(runtime::UndoFiles &files,
                                             const runtime::JournalRename &rename, bool &back)
{
    back = false;
    const std::optional<runtime::ItemIdentity> atNewName = files.identityOf(rename.newName);
    if (atNewName == rename.item)
        return std::nullopt;
    if (files.identityOf(rename.oldName) == rename.item) {
        back = true;
        return std::nullopt;
    }
    if (atNewName) {
        return runtime::RuntimeError(
            runtime::errors::PathFileAccessError,
            cannotPutBack(rename) + QStringLiteral(": another item bears that name now; the "
                                                   "one the run renamed was replaced or moved"));
    }
    return runtime::RuntimeError(runtime::errors::FileNotFound,
                                 cannotPutBack(rename) +
                                     QStringLiteral(": no item bears that name now; it was "
                                                    "renamed or removed since"));
}

} // namespace

std::optional<UndoPlan> planUndo(runtime::UndoFiles &files)
{
    std::optional<runtime::JournalRun> run = files.lastRun();
    if (!run)
        return std::nullopt;
    UndoPlan plan{run->folderPath, run->folder, {}, {}};
    for (runtime::JournalRename &rename : run->renames) {
        if (!rename.undone)
            plan.renames.push_back(std::move(rename));
    }
    plan.leftovers = files.leftovers(run->folderPath);
    return plan;
}

QString undoQuestion(const UndoPlan &plan)
{
    const qsizetype count = plan.itemCount();
    return QStringLiteral("Put back the names of %1 %2 in %3?")
        .arg(QLocale(QLocale::English).toString(count),
             count == 1 ? QStringLiteral("item") : QStringLiteral("items"),
             QDir::toNativeSeparators(plan.folderPath));
}

UndoOutcome runUndo(runtime::UndoFiles &files, const UndoPlan &plan, UndoReporter &reporter)
{
    bool ended = false;
    // Let go of the folder however the undo leaves; the last run is forgotten only once every
    // rename of it was gone through.
    const auto release = qScopeGuard([&] {
        if (!ended)
            files.end(false);
    });
    files.begin(plan.folderPath, plan.folder);
    UndoOutcome outcome;
    // The rename in flight when a run was killed came last: its item is back first.
    for (const auto &[temporaryName, oldName] : plan.leftovers) {
        if (!files.identityOf(temporaryName))
            continue;
        try {
            files.restoreLeftover(temporaryName, oldName);
        } catch (const runtime::RuntimeError &failure) {
            reporter.itemLeft({oldName, temporaryName, {}, false}, failure);
            ++outcome.left;
        }
    }
    // The latest first: a name a later rename took back from an earlier one is free again.
    for (std::size_t at = plan.renames.size(); at-- > 0;) {
        const runtime::JournalRename &rename = plan.renames[at];
        try {
            bool back = false;
            if (const std::optional<runtime::RuntimeError> left = whyLeft(files, rename, back)) {
                reporter.itemLeft(rename, *left);
                ++outcome.left;
                continue;
            }
            if (!back)
                files.putBack(rename);
            ++outcome.putBack;
        } catch (const runtime::RuntimeError &failure) {
            reporter.itemLeft(rename, failure);
            ++outcome.left;
        }
    }
    ended = true;
    files.end(true);
    return outcome;
}

} // namespace convert
