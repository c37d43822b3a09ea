// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/windows/twosteprename.h"

#include "runtime/paths.h"
#include "runtime/renametarget.h"
#include "runtime/windows/errormap.h"

#include <algorithm>
#include <type_traits>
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

// The decimal number that starts at `at` and ends with `end`: its value, and `at` moved past
// `end`. Nothing when there is none or it does not fit.
template <typename Number>
std::optional<Number> numberBefore(const QString &name, qsizetype &at, char16_t end)
{
    const qsizetype dash = name.indexOf(QChar(end), at);
    if (dash <= at)
        return std::nullopt;
    const QStringView digits = QStringView(name).sliced(at, dash - at);
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const Number value =
        std::is_signed_v<Number> ? Number(digits.toLongLong(&ok)) : Number(digits.toULongLong(&ok));
    if (!ok)
        return std::nullopt;
    at = dash + 1;
    return value;
}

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

std::optional<TwoStepRename::Leftover> TwoStepRename::parseTemporaryName(const QString &name)
{
    if (!name.startsWith(QLatin1String(TemporaryPrefix)))
        return std::nullopt;
    qsizetype at = qsizetype(sizeof TemporaryPrefix - 1);
    const std::optional<qint64> processId = numberBefore<qint64>(name, at, WholeMark);
    if (!processId)
        return std::nullopt;
    qsizetype wholeAt = at;
    if (numberBefore<quint64>(name, wholeAt, WholeMark)) {
        const QString original = name.mid(wholeAt);
        if (original.isEmpty() || original == u"." || original == u"..")
            return std::nullopt;
        return Leftover{*processId, original, name.size() >= NameLimit - MostCutBack};
    }
    if (!numberBefore<quint64>(name, at, CutMark))
        return std::nullopt;
    return Leftover{*processId, name.mid(at), true};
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
    throw RuntimeError(
        failure.number(),
        failure.description() +
            QStringLiteral(". It could not get its old name back (%1) and is "
                           "now named %2")
                .arg(qt_error_string(int(putBackError)).trimmed(), quotedName(temporaryPath)));
}

} // namespace runtime::windows
