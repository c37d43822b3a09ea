// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/windows/twosteprename.h"

#include "runtime/renametarget.h"
#include "runtime/windows/errormap.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <windows.h>

namespace runtime::windows {

namespace {

// Tries with the next counter while the temporary name is taken; a folder holding this many
// of our own names means something else is wrong.
constexpr int TemporaryNameAttempts = 100;

// A cut goes back at most one code unit, so as not to split a surrogate pair: a cut name is
// never shorter than the limit less that.
constexpr qsizetype MostCutBack = 1;

bool isTaken(unsigned long error)
{
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
}

} // namespace

TwoStepRename::TwoStepRename(Step step, qint64 processId)
    : m_step(std::move(step)), m_processId(processId)
{
}

QString TwoStepRename::temporaryHead(qint64 processId, quint64 counter, bool cut)
{
    return QLatin1String(TemporaryPrefix) + QString::number(processId) + QChar(WholeMark) +
           QString::number(counter) + QChar(cut ? CutMark : WholeMark);
}

QString TwoStepRename::temporaryName(qint64 processId, quint64 counter, const QString &original)
{
    qsizetype room =
        std::max<qsizetype>(NameLimit - temporaryHead(processId, counter, false).size(), 0);
    if (room < original.size()) {
        if (room > 0 && original[room].isLowSurrogate())
            --room;
        return temporaryHead(processId, counter, true) + original.left(room);
    }
    return temporaryHead(processId, counter, false) + original;
}

// A whole name that fills the limit to within a code unit may have been cut.
std::optional<TwoStepRename::Leftover> TwoStepRename::parseTemporaryName(const QString &name)
{
    return runtime::parseTemporaryName(name, NameLimit - MostCutBack,
                                       std::numeric_limits<qsizetype>::max());
}

void TwoStepRename::run(const QString &folder, const QString &oldName, const QString &newName,
                        const QString &oldText, const QString &newText)
{
    const QString action = cannotRenameText(oldText, newText);
    const QString oldPath = folder + oldName;
    const QString newPath = folder + newName;

    QString temporaryPath;
    unsigned long error = ERROR_ALREADY_EXISTS;
    for (int attempt = 0; attempt < TemporaryNameAttempts && isTaken(error); ++attempt) {
        temporaryPath = folder + temporaryName(m_processId, m_counter++, oldName);
        error = m_step(oldPath, temporaryPath);
    }
    if (isTaken(error)) {
        throw RuntimeError(errors::PathFileAccessError,
                           action + QStringLiteral(": no temporary name in its folder is free"));
    }
    if (error != 0)
        throw systemError(error, ErrorSubject::Item, action);

    error = m_step(temporaryPath, newPath);
    if (error == 0)
        return;
    const unsigned long putBackError = m_step(temporaryPath, oldPath);
    const RuntimeError failure = systemError(error, ErrorSubject::Item, action);
    if (putBackError == 0)
        throw failure;
    throw notPutBackError(failure, qt_error_string(int(putBackError)).trimmed(), temporaryPath);
}

} // namespace runtime::windows
