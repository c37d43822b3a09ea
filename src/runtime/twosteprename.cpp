// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/twosteprename.h"

#include "runtime/renametarget.h"
#include "runtime/systemerror.h"
#include "runtime/twosteprecord.h"

#include <QThread>

#include <algorithm>
#include <utility>
#include <vector>

namespace runtime {

namespace {

// The put-back's waits while another item holds the old name: the other program may let go of
// a name it made a moment ago, and take it again as soon. So the name is asked for every
// millisecond at first, then ever less often, for a second in all: a run over a folder where
// a name stays taken is not held up for long.
constexpr int DenseWaits = 20;
constexpr int PutBackWaitMs = 1000;

int nextWait(int waitsSoFar, int waitedMs)
{
    const int wait = waitsSoFar < DenseWaits ? 1 : 1 << std::min(waitsSoFar - DenseWaits + 1, 9);
    return std::min(wait, PutBackWaitMs - waitedMs);
}

QString headOf(qint64 processId, int slot, char mark)
{
    return QLatin1String(TemporaryNamePrefix) + QString::number(processId) +
           QLatin1Char(TemporaryNameWholeMark) + QString::number(slot).rightJustified(2, u'0') +
           QLatin1Char(mark);
}

qsizetype headSize(qint64 processId)
{
    return headOf(processId, 0, TemporaryNameWholeMark).size();
}

// Whether the folder refused a name that is no longer in its own unit and no longer in UTF-16
// units, whichever of the two it counts.
bool isKnownTooLong(const TemporaryNameRoom &room, qsizetype length, qsizetype units)
{
    return room.refusedLength > 0 && length >= room.refusedLength && units >= room.refusedUnits;
}

void noteRefused(TemporaryNameRoom &room, qsizetype length, qsizetype units)
{
    room.refusedLength = room.refusedLength > 0 ? std::min(room.refusedLength, length) : length;
    room.refusedUnits = room.refusedUnits > 0 ? std::min(room.refusedUnits, units) : units;
}

// The limit a cut temporary name starts from: the one that worked last, else the folder's own.
qsizetype cutStart(const TemporaryNameRoom &room)
{
    return room.cutLimit > 0 ? room.cutLimit : room.reportedLimit;
}

} // namespace

TwoStepRename::TwoStepRename(qint64 processId, TwoStepRecord *record, Wait wait)
    : m_processId(processId), m_record(record), m_wait(std::move(wait))
{
    if (!m_wait)
        m_wait = [](int milliseconds) {
            QThread::msleep(static_cast<unsigned long>(milliseconds));
        };
}

QString TwoStepRename::temporaryName(qint64 processId, int slot, const QString &original,
                                     qsizetype limit,
                                     const std::function<qsizetype(QStringView)> &lengthOf)
{
    const QString whole = headOf(processId, slot, TemporaryNameWholeMark) + original;
    if (lengthOf(whole) <= limit)
        return whole;
    QString cut = headOf(processId, slot, TemporaryNameCutMark);
    qsizetype length = lengthOf(cut);
    for (qsizetype at = 0; at < original.size();) {
        const qsizetype step = original[at].isHighSurrogate() && at + 1 < original.size() &&
                                       original[at + 1].isLowSurrogate()
                                   ? 2
                                   : 1;
        const QStringView character = QStringView(original).sliced(at, step);
        length += lengthOf(character);
        if (length > limit)
            break;
        cut.append(character);
        at += step;
    }
    return cut;
}

bool TwoStepRename::beginRecord(const QString &folderPath, const QString &temporaryName,
                                const QString &oldName, const QString &newName, bool cut,
                                const QString &action) const
{
    if (m_record == nullptr)
        return false;
    try {
        m_record->begin(folderPath, temporaryName, oldName, newName);
        return true;
    } catch (const RuntimeError &failure) {
        // A whole old name in the temporary name brings the item back without the record.
        if (!cut)
            return false;
        throw RuntimeError(failure.number(),
                           action +
                               QStringLiteral(": its name would have to be cut short for "
                                              "a moment, and the whole name cannot be "
                                              "kept: ") +
                               failure.description());
    }
}

TwoStepRename::FirstStep
TwoStepRename::moveToTemporaryName(TwoStepSteps &steps, const QString &oldName,
                                   const QString &action, const QString &folderPath,
                                   const QString &newName, TemporaryNameRoom &room) const
{
    const auto lengthOf = [&steps](QStringView name) { return steps.lengthOf(name); };
    const qsizetype head = headSize(m_processId);
    int error = 0;
    StepAnswer answer = StepAnswer::Taken;
    qsizetype limit = room.firstLimit;
    int slot = 0;
    for (int attempt = 0; attempt < Slots && slot < Slots; ++attempt) {
        const QString name = temporaryName(m_processId, slot, oldName, limit, lengthOf);
        const qsizetype kept = name.size() - head;
        const bool cut = kept < oldName.size();
        const qsizetype length = lengthOf(name);
        // A name as long as one the folder refused before is not tried again.
        bool recorded = false;
        if (isKnownTooLong(room, length, name.size())) {
            answer = StepAnswer::TooLong;
        } else {
            recorded = beginRecord(folderPath, name, oldName, newName, cut, action);
            error = steps.move(oldName, name);
            answer = error == 0 ? StepAnswer::Done : steps.answerOf(error);
            if (answer != StepAnswer::Done && recorded)
                m_record->end(folderPath, name);
        }
        if (answer == StepAnswer::Done) {
            if (cut)
                room.cutLimit = limit;
            return {name, recorded};
        }
        if (answer == StepAnswer::Taken) {
            ++slot;
            continue;
        }
        if (answer != StepAnswer::TooLong)
            break;
        // The limit a folder tells is not always the one it keeps: FUSE file systems report
        // their own, and exFAT's counts UTF-16 units, not bytes. A refused whole name is cut
        // to what the folder tells or took before, and then half as much of the old name is
        // tried, down to none; a temporary name too long even then is the rename's error.
        noteRefused(room, length, name.size());
        if (kept == 0)
            break;
        const qsizetype keptLength = length - lengthOf(name.left(head));
        limit = cutStart(room) > 0 && cutStart(room) < length
                    ? cutStart(room)
                    : length - keptLength + keptLength / 2;
    }
    if (answer == StepAnswer::Taken) {
        throw RuntimeError(errors::PathFileAccessError,
                           action + QStringLiteral(": no temporary name in its folder is free"));
    }
    if (answer == StepAnswer::TooLong && error == 0) {
        throw RuntimeError(errors::BadFileName,
                           action + QStringLiteral(": its folder takes no temporary name"));
    }
    throw systemError(error, ErrorSubject::Item, action);
}

// Another program may hold the old name for a moment (it made it after the first step): the
// put-back waits for it a little, then gives up.
int TwoStepRename::putBack(TwoStepSteps &steps, const QString &temporaryName,
                           const QString &oldName) const
{
    int error = steps.move(temporaryName, oldName);
    int waitedMs = 0;
    for (int waits = 0; error != 0 && steps.answerOf(error) == StepAnswer::Taken; ++waits) {
        const int milliseconds = nextWait(waits, waitedMs);
        if (milliseconds <= 0)
            break;
        m_wait(milliseconds);
        waitedMs += milliseconds;
        error = steps.move(temporaryName, oldName);
    }
    return error;
}

void TwoStepRename::run(TwoStepSteps &steps, const QString &oldName, const QString &newName,
                        const QString &oldText, const QString &newText,
                        TemporaryNameRoom &room) const
{
    const QString action = cannotRenameText(oldText, newText);
    // Only an item other than this one under the new name is a clash, and then nothing moves.
    if (steps.isTakenByAnother(oldName, newName)) {
        throw RuntimeError(errors::FileAlreadyExists,
                           action + QStringLiteral(": another item already bears that name"));
    }
    const QString folderPath =
        m_record != nullptr
            ? recordFolderPath(QStringView(oldText).left(oldText.lastIndexOf(QLatin1Char('/')) + 1))
            : QString();
    const FirstStep first = moveToTemporaryName(steps, oldName, action, folderPath, newName, room);

    const int error = steps.move(first.temporaryName, newName);
    if (error == 0) {
        if (first.recorded)
            m_record->end(folderPath, first.temporaryName);
        return;
    }
    // Another item at the new name is the rename's 58, whatever the code the platform gave.
    const RuntimeError failure =
        steps.answerOf(error) == StepAnswer::Taken
            ? RuntimeError(errors::FileAlreadyExists,
                           action + QStringLiteral(": another item already bears that name"))
            : systemError(error, ErrorSubject::Item, action);
    const int putBackError = putBack(steps, first.temporaryName, oldName);
    if (putBackError == 0) {
        if (first.recorded)
            m_record->end(folderPath, first.temporaryName);
        throw failure;
    }
    // The record stays: it holds the whole old name for the restore of a later run.
    const QString folderPart = oldText.left(oldText.lastIndexOf(QLatin1Char('/')) + 1);
    const QString reason = steps.answerOf(putBackError) == StepAnswer::Taken
                               ? QStringLiteral("another item has taken it")
                               : qt_error_string(putBackError).trimmed();
    throw notPutBackError(failure, reason, folderPart + oldName, folderPart + first.temporaryName);
}

} // namespace runtime
