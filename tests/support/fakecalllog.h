// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <vector>

// The calls that the fakes of one test received, in order, and the faults planned for them.
// Every fake member records itself here before doing anything, so a test sees which operation
// came after which, and a planned fault makes that very call throw.
class FakeCallLog
{
public:
    enum class Fault
    {
        Runtime, // runtime::RuntimeError with the planned number
        Foreign, // an exception that is no runtime error
    };

    // The occurrence-th call (counting from 1) of the operation throws.
    void failAt(const QString &operation, int occurrence, qint32 number,
                Fault fault = Fault::Runtime);
    // Every call of the operation from the occurrence-th on throws.
    void failFrom(const QString &operation, int occurrence, qint32 number);

    // Appends "operation" or "operation(arg, arg)" and throws if a fault is planned for it.
    void record(const QString &operation, const QStringList &arguments = {});

    const QStringList &calls() const { return m_calls; }
    // The calls of that operation, with their arguments.
    QStringList callsOf(const QString &operation) const;
    // The call recorded right after the first call of the operation, or empty text.
    QString callAfterFirst(const QString &operation) const;
    // Where the last call of the operation is in calls(), or -1.
    qsizetype lastIndexOf(const QString &operation) const;

private:
    struct PlannedFault
    {
        QString operation;
        int firstOccurrence;
        bool repeats;
        qint32 number;
        Fault fault;
    };

    std::vector<PlannedFault> m_faults;
    QHash<QString, int> m_counts;
    QStringList m_calls;

    static bool isCallOf(const QString &call, const QString &operation);
};
