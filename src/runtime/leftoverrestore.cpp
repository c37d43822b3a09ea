// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/leftoverrestore.h"

#include "runtime/paths.h"
#include "runtime/runtimeerror.h"

namespace runtime {

namespace {

// No-replace, like every rename: where another item has taken the old name meanwhile, the
// temporary name stays and the clash is reported. An old name that was cut short to fit is not
// known whole, and no guess is made at the rest.
void restoreLeftover(const RenameTarget &target, const QString &oldPath,
                     const TemporaryNameParts<QString> &leftover, const LeftoverSteps &steps)
{
    if (leftover.mayBeCutShort) {
        throw RuntimeError(errors::PathFileAccessError,
                           QStringLiteral("Cannot give %1 its old name back: the temporary name "
                                          "may hold only the start of it, so the item keeps "
                                          "that name")
                               .arg(quotedName(oldPath)));
    }
    const QString restoredPath = target.folder.toString() + leftover.originalName;
    steps.restore(target, restoredPath,
                  QStringLiteral("Cannot give %1 its old name %2 back")
                      .arg(quotedName(oldPath), quotedName(restoredPath)));
}

} // namespace

bool renameLeftover(const QString &oldPath, const QString &newPath, const LeftoverSteps &steps)
{
    const RenameTarget target = resolveRenameTarget(oldPath, newPath);
    if (target.oldName != target.newName &&
        !equalIgnoringCase(target.oldName.toString(), target.newName.toString()))
        return false;
    const std::optional<TemporaryNameParts<QString>> leftover = steps.parse(target);
    if (!leftover)
        return false;
    if (steps.mayBeAnotherInstance(leftover->processId))
        return true;
    restoreLeftover(target, oldPath, *leftover, steps);

    // The case forms keep the length and map letter by letter, so the end of the new name is
    // the old name in the case asked for. The items that a run leaves as they are (a file
    // named renfold.exe, the program itself, the working folder) are never renamed, so no
    // temporary name holds one of theirs.
    const QString &restoredName = leftover->originalName;
    const QString folder = target.folder.toString();
    QString convertedPath = folder;
    convertedPath.append(target.newName.sliced(target.newName.size() - restoredName.size()));
    try {
        steps.renameItem(folder + restoredName, convertedPath);
    } catch (const RuntimeError &failure) {
        throw RuntimeError(
            failure.number(),
            failure.description() +
                QStringLiteral(". It has its old name back from %1").arg(quotedName(oldPath)));
    }
    return true;
}

} // namespace runtime
