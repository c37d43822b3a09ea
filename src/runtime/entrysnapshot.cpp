// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/entrysnapshot.h"

#include "runtime/runtimeerror.h"

#include <utility>

namespace runtime {

QString EntrySnapshot::start(std::vector<QString> entries)
{
    m_entries = std::move(entries);
    m_next = 0;
    m_started = true;
    return next();
}

QString EntrySnapshot::next()
{
    if (!m_started) {
        throw RuntimeError(errors::InvalidProcedureCall,
                           QStringLiteral("Invalid procedure call: the next entry was asked "
                                          "for before an enumeration was started"));
    }
    if (m_next >= m_entries.size())
        return QString();
    return m_entries[m_next++];
}

} // namespace runtime
