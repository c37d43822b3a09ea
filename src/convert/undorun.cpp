// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/undorun.h"

#include "runtime/paths.h"
#include "runtime/runtimeerror.h"
#include "runtime/undofiles.h"

#include <QDir>
#include <QLocale>
#include <QScopeGuard>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <optional>

namespace convert {

namespace {

// The folder is named where the run went over several: the names alone could be any one's.
QString cannotPutBack(const UndoPlan &plan, const runtime::JournalRename &rename)
{
    const QString text =
        QStringLiteral("Cannot put back the name %1 of %2")
            .arg(runtime::quotedName(rename.oldName), runtime::quotedName(rename.newName));
    if (plan.folders.size() < 2)
        return text;
    return text + QStringLiteral(" in %1").arg(runtime::quotedName(
                      QDir::toNativeSeparators(plan.folders[rename.folder].path)));
}

// Why the item at the rename's new name may not be touched, or nothing when it may.
std::optional<runtime::RuntimeError> whyLeft(runtime::UndoFiles &files, const UndoPlan &plan,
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
            cannotPutBack(plan, rename) +
                QStringLiteral(": another item bears that name now; the "
                               "one the run renamed was replaced or moved"));
    }
    return runtime::RuntimeError(runtime::errors::FileNotFound,
                                 cannotPutBack(plan, rename) +
                                     QStringLiteral(": no item bears that name now; it was "
                                                    "renamed or removed since"));
}

// The folder of the run that the undo acts in, opened as the undo moves from one to another.
class FolderSteps
{
public:
    FolderSteps(runtime::UndoFiles &files, const UndoPlan &plan) : m_files(files), m_plan(plan) {}

    // Throws, for each item of a folder, where that folder is no longer the run's.
    void enter(std::size_t folder)
    {
        if (m_open == folder)
            return;
        m_open = None;
        const runtime::JournalFolder &wanted = m_plan.folders[folder];
        m_files.begin(wanted.path, wanted.identity);
        m_open = folder;
    }

private:
    runtime::UndoFiles &m_files;
    const UndoPlan &m_plan;
    static constexpr std::size_t None = std::numeric_limits<std::size_t>::max();
    std::size_t m_open = 0; // begun with the plan's own folder
};

} // namespace

std::optional<UndoPlan> planUndo(runtime::UndoFiles &files)
{
    std::optional<runtime::JournalRun> run = files.lastRun();
    if (!run)
        return std::nullopt;
    UndoPlan plan{run->folderPath, run->folder, {}, {}, std::move(run->folders)};
    if (plan.folders.empty())
        plan.folders.push_back({plan.folderPath, plan.folder});
    for (runtime::JournalRename &rename : run->renames) {
        if (!rename.undone)
            plan.renames.push_back(std::move(rename));
    }
    // The latest folder's first: a killed run's rename in flight came last.
    for (std::size_t folder = plan.folders.size(); folder-- > 0;) {
        for (auto &[temporaryName, oldName] : files.leftovers(plan.folders[folder].path))
            plan.leftovers.push_back({folder, std::move(temporaryName), std::move(oldName)});
    }
    return plan;
}

QString undoQuestion(const UndoPlan &plan)
{
    const qsizetype count = plan.itemCount();
    const qsizetype others = std::max<qsizetype>(qsizetype(plan.folders.size()) - 1, 0);
    const QString where =
        others == 0 ? QDir::toNativeSeparators(plan.folderPath)
                    : QStringLiteral("%1 and %2 other %3")
                          .arg(QDir::toNativeSeparators(plan.folderPath),
                               QLocale(QLocale::English).toString(others),
                               others == 1 ? QStringLiteral("folder") : QStringLiteral("folders"));
    return QStringLiteral("Put back the names of %1 %2 in %3?")
        .arg(QLocale(QLocale::English).toString(count),
             count == 1 ? QStringLiteral("item") : QStringLiteral("items"), where);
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
    FolderSteps folders(files, plan);
    UndoOutcome outcome;
    // The rename in flight when a run was killed came last: its item is back first.
    for (const UndoLeftover &leftover : plan.leftovers) {
        try {
            folders.enter(leftover.folder);
            if (!files.identityOf(leftover.temporaryName))
                continue;
            files.restoreLeftover(leftover.temporaryName, leftover.oldName);
        } catch (const runtime::RuntimeError &failure) {
            reporter.itemLeft(
                {leftover.oldName, leftover.temporaryName, {}, false, leftover.folder}, failure);
            ++outcome.left;
        }
    }
    // The latest first: a name a later rename took back from an earlier one is free again, and
    // a folder renamed after its items has its old path again before they are put back.
    for (std::size_t at = plan.renames.size(); at-- > 0;) {
        const runtime::JournalRename &rename = plan.renames[at];
        try {
            folders.enter(rename.folder);
            bool back = false;
            if (const std::optional<runtime::RuntimeError> left =
                    whyLeft(files, plan, rename, back)) {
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
