// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/fakecalllog.h"

#include "runtime/runtimeerror.h"

#include <stdexcept>

// Keeps one ordered list of calls and a count per operation, both shared by whichever fakes hold
// the same log. Faults planned with failAt or failFrom are only stored; record counts each call
// and throws when a plan matches. The queries afterwards search the recorded text, which is why
// they need isCallOf to tell the operation from its arguments.
void FakeCallLog::failAt(const QString &operation, int occurrence, qint32 number, Fault fault)
{
    m_faults.push_back({operation, occurrence, false, number, fault});
}

void FakeCallLog::failFrom(const QString &operation, int occurrence, qint32 number)
{
    // Repeating plans take no fault kind and throw the numbered runtime error each time.
    m_faults.push_back({operation, occurrence, true, number, Fault::Runtime});
}

void FakeCallLog::record(const QString &operation, const QStringList &arguments)
{
    // The call is written down before the faults are looked at, so a call that throws still shows
    // up in calls().
    m_calls.append(arguments.isEmpty()
                       ? operation
                       : operation + u'(' + arguments.join(QStringLiteral(", ")) + u')');
    // Counting starts with the log, not with the plan. After one renameItem call, failAt for
    // occurrence 1 can no longer hit, while occurrence 2 hits the next call.
    const int occurrence = ++m_counts[operation];
    for (const PlannedFault &planned : m_faults) {
        if (planned.operation != operation)
            continue;
        const bool hit = planned.repeats ? occurrence >= planned.firstOccurrence
                                         : occurrence == planned.firstOccurrence;
        if (!hit)
            continue;
        if (planned.fault == Fault::Foreign)
            throw std::logic_error("planned foreign fault");
        throw runtime::RuntimeError(
            planned.number,
            QStringLiteral("Planned fault of %1, call %2.").arg(operation).arg(occurrence));
    }
}

QStringList FakeCallLog::callsOf(const QString &operation) const
{
    QStringList found;
    for (const QString &call : m_calls) {
        if (isCallOf(call, operation))
            found.append(call);
    }
    return found;
}

QString FakeCallLog::callAfterFirst(const QString &operation) const
{
    for (qsizetype i = 0; i + 1 < m_calls.size(); ++i) {
        if (isCallOf(m_calls.at(i), operation))
            return m_calls.at(i + 1);
    }
    return QString();
}

qsizetype FakeCallLog::lastIndexOf(const QString &operation) const
{
    // The index must be signed: it reaches -1 to end the loop, also when the list is empty.
    for (qsizetype i = m_calls.size() - 1; i >= 0; --i) {
        if (isCallOf(m_calls.at(i), operation))
            return i;
    }
    return -1;
}

bool FakeCallLog::isCallOf(const QString &call, const QString &operation)
{
    // The name must end the text or be followed by its argument list, so "refreshFolder" does not
    // match "refreshFolderList". If the sizes differ, startsWith has shown the call to be longer,
    // which keeps at() in range.
    return call.startsWith(operation) &&
           (call.size() == operation.size() || call.at(operation.size()) == u'(');
}
