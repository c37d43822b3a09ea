// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/leftoverrestore.h"

#include "runtime/casemap.h"
#include "runtime/paths.h"
#include "runtime/runtimeerror.h"
#include "runtime/twosteprecord.h"

namespace runtime {

namespace {

// The restored name in the case that the rename asked of the temporary name. A whole old name
// is the end of the new name, since the case forms keep the length and map letter by letter;
// one from the record takes the same case form.
QString convertedLike(const QString &restoredName, const RenameTarget &target, qsizetype kept)
{
    if (restoredName.size() == kept)
        return target.newName.sliced(target.newName.size() - kept).toString();
    const QString oldName = target.oldName.toString();
    if (target.newName == QStringView(toUpperCase(oldName)))
        return toUpperCase(restoredName);
    if (target.newName == QStringView(toLowerCase(oldName)))
        return toLowerCase(restoredName);
    return restoredName;
}

// The whole old name of a temporary name that holds only its start, from the record; nothing
// where the record has none that starts so.
std::optional<QString> recordedOldName(const RenameTarget &target, const QString &start,
                                       const LeftoverSteps &steps)
{
    if (steps.record == nullptr)
        return std::nullopt;
    std::optional<QString> recorded =
        steps.record->recordedOldName(recordFolderPath(target.folder), target.oldName.toString());
    // Only a bare name of that folder that goes on from the kept start is taken.
    if (!recorded || !recorded->startsWith(start) || recorded->size() <= start.size() ||
        recorded->contains(QLatin1Char('/')) || recorded->contains(QLatin1Char('\\')) ||
        recorded->contains(QChar(0)))
        return std::nullopt;
    return recorded;
}

// No-replace, like every rename: where another item has taken the old name meanwhile, the
// temporary name stays and the clash is reported. An old name that was cut short to fit is
// taken whole from the record, and where that has none, no guess is made at the rest.
// Returns the name the item has now.
QString restoreLeftover(const RenameTarget &target, const QString &oldPath,
                        const TemporaryNameParts<QString> &leftover, const LeftoverSteps &steps)
{
    QString restoredName = leftover.originalName;
    if (leftover.mayBeCutShort) {
        std::optional<QString> whole = recordedOldName(target, leftover.originalName, steps);
        if (!whole) {
            throw RuntimeError(errors::PathFileAccessError,
                               QStringLiteral("Cannot give %1 its old name back: the temporary "
                                              "name holds only the start of it, so the item "
                                              "keeps that name")
                                   .arg(quotedName(oldPath)));
        }
        restoredName = *std::move(whole);
    }
    const QString restoredPath = target.folder.toString() + restoredName;
    steps.restore(target, restoredPath,
                  QStringLiteral("Cannot give %1 its old name %2 back")
                      .arg(quotedName(oldPath), quotedName(restoredPath)));
    if (steps.record != nullptr)
        steps.record->end(recordFolderPath(target.folder), target.oldName.toString());
    return restoredName;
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
    // The program's own file is never renamed by a run, so no temporary name of ours holds it.
    if (target.folder.isEmpty() && !leftover->mayBeCutShort && steps.isOwnExecutable &&
        steps.isOwnExecutable(leftover->originalName))
        return false;
    if (steps.mayBeAnotherInstance(leftover->processId))
        return true;
    const QString restoredName = restoreLeftover(target, oldPath, *leftover, steps);

    const QString folder = target.folder.toString();
    QString convertedPath = folder;
    convertedPath.append(convertedLike(restoredName, target, leftover->originalName.size()));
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
