// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/posix/twosteprename.h"

#include "runtime/namecodec.h"
#include "runtime/posix/errnomap.h"
#include "runtime/renametarget.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <utility>

namespace runtime::posix {

namespace {

// Tries with the next counter while the temporary name is taken; a folder holding this many
// of our own names means something else is wrong.
constexpr int TemporaryNameAttempts = 100;

// A UTF-8 character has at most three bytes after its first, so a cut never goes back further:
// a cut name is never shorter than the limit less that, whatever bytes the name holds.
constexpr qsizetype MostCutBack = 3;

bool isContinuationByte(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// exFAT counts a name's length in UTF-16 code units: one for each character, two for one
// beyond 16 bits (four bytes in UTF-8).
qsizetype utf16Units(const QByteArray &name)
{
    qsizetype units = 0;
    for (const char byte : name) {
        if (!isContinuationByte(byte))
            ++units;
        if ((static_cast<unsigned char>(byte) & 0xF8) == 0xF0)
            ++units;
    }
    return units;
}

// Whether the folder refused a name that is no longer in bytes and no longer in UTF-16 units,
// whichever of the two it counts.
bool isKnownTooLong(const TemporaryNameRoom &room, const QByteArray &name)
{
    return room.refusedBytes > 0 && name.size() >= room.refusedBytes &&
           utf16Units(name) >= room.refusedUnits;
}

void noteRefused(TemporaryNameRoom &room, const QByteArray &name)
{
    const qsizetype units = utf16Units(name);
    room.refusedBytes =
        room.refusedBytes > 0 ? std::min(room.refusedBytes, name.size()) : name.size();
    room.refusedUnits = room.refusedUnits > 0 ? std::min(room.refusedUnits, units) : units;
}

// The limit a cut temporary name starts from: the one that worked last, else the folder's own.
qsizetype cutStart(const TemporaryNameRoom &room)
{
    return room.cutLimit > 0 ? room.cutLimit : room.reportedLimit;
}

} // namespace

TwoStepRename::TwoStepRename(Step step, qint64 processId)
    : m_step(std::move(step)), m_processId(processId)
{
}

QByteArray TwoStepRename::temporaryHead(qint64 processId, quint64 counter, bool cut)
{
    return TemporaryPrefix + QByteArray::number(processId) + '-' + QByteArray::number(counter) +
           (cut ? CutMark : WholeMark);
}

QByteArray TwoStepRename::temporaryName(qint64 processId, quint64 counter,
                                        const QByteArray &original, qsizetype nameLimit)
{
    qsizetype room =
        std::max<qsizetype>(nameLimit - temporaryHead(processId, counter, false).size(), 0);
    if (room < original.size()) {
        const qsizetype full = room;
        while (room > 0 && full - room < MostCutBack && isContinuationByte(original[room]))
            --room;
        return temporaryHead(processId, counter, true) + original.left(room);
    }
    return temporaryHead(processId, counter, false) + original;
}

// The names of earlier versions carry no mark when cut: one that fills the limit to within a
// character may be. They were never cut to more than NAME_MAX, so a longer name, which a
// folder that counts UTF-16 units takes, is whole.
std::optional<TwoStepRename::Leftover> TwoStepRename::parseTemporaryName(const QByteArray &name)
{
    return runtime::parseTemporaryName(name, NAME_MAX - MostCutBack, NAME_MAX);
}

void TwoStepRename::run(const QByteArray &folder, const QByteArray &oldName,
                        const QByteArray &newName, const QString &oldText, const QString &newText,
                        TemporaryNameRoom &room)
{
    const auto action = [&] { return cannotRenameText(oldText, newText); };
    const QByteArray oldPath = folder + oldName;
    const QByteArray newPath = folder + newName;

    QByteArray temporaryPath;
    int error = EEXIST;
    qsizetype limit = NoLimit;
    for (int attempt = 0; attempt < TemporaryNameAttempts; ++attempt) {
        const QByteArray name = temporaryName(m_processId, m_counter, oldName, limit);
        const qsizetype kept = name.size() - temporaryHead(m_processId, m_counter, false).size();
        temporaryPath = folder + name;
        // A name as long as one the folder refused before is not tried again.
        if (isKnownTooLong(room, name)) {
            error = ENAMETOOLONG;
        } else {
            ++m_counter;
            error = m_step(oldPath, temporaryPath);
        }
        if (error == 0 && kept < oldName.size())
            room.cutLimit = limit;
        if (error != EEXIST && error != ENAMETOOLONG)
            break;
        // The limit a folder tells is not always the one it keeps: FUSE file systems report
        // their own, and exFAT's counts UTF-16 units, not bytes. A refused whole name is cut
        // to what the folder tells or took before, and then half as much of the old name is
        // tried, down to none; a temporary name too long even then is the rename's 52.
        if (error == ENAMETOOLONG) {
            noteRefused(room, name);
            if (kept == 0)
                break;
            limit = cutStart(room) < name.size() ? cutStart(room) : name.size() - kept + kept / 2;
        }
    }
    if (error == EEXIST) {
        throw RuntimeError(errors::PathFileAccessError,
                           action() + QStringLiteral(": no temporary name in its folder is free"));
    }
    if (error != 0)
        throw systemError(error, ErrorSubject::Item, action());

    error = m_step(temporaryPath, newPath);
    if (error == 0)
        return;
    const int putBackError = m_step(temporaryPath, oldPath);
    if (putBackError == 0)
        throw systemError(error, ErrorSubject::Item, action());
    throw notPutBackError(systemError(error, ErrorSubject::Item, action()),
                          qt_error_string(putBackError), decodeName(temporaryPath));
}

} // namespace runtime::posix
