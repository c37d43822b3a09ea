// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/entrysnapshot.h"

#include "runtime/runtimeerror.h"

#include <utility>

namespace runtime {

QString EntrySnapshot::start(std::vector<QString> entries)
{
    return start(std::move(entries), {});
}

QString EntrySnapshot::start(std::vector<QString> entries, std::vector<ItemIdentity> identities)
{
    m_entries = std::move(entries);
    m_identities = std::move(identities);
    // Identities pair with entries by index, so a list of another length is dropped whole;
    // identityOfLatest then gives nothing, as it does after the one-argument start.
    if (m_identities.size() != m_entries.size())
        m_identities.clear();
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
    // m_next stays at the end here, so further calls keep giving empty text and identityOfLatest
    // still refers to the last entry.
    if (m_next >= m_entries.size())
        return QString();
    return m_entries[m_next++];
}

std::optional<ItemIdentity> EntrySnapshot::identityOfLatest(QStringView name) const
{
    // m_next is one past the entry given last, and 0 means none was given: after two entries it is
    // 2, so index 1 is compared. A different name gets nothing rather than another item's
    // identity.
    if (m_next == 0 || m_identities.empty() || m_entries[m_next - 1] != name)
        return std::nullopt;
    return m_identities[m_next - 1];
}

void requireEveryPlainFile(const QString &pattern, int attributes)
{
    if (pattern == QLatin1String("*.*") && attributes == 0)
        return;
    throw RuntimeError(errors::InvalidProcedureCall,
                       QStringLiteral("Invalid procedure call: only the pattern \"*.*\" with "
                                      "attributes 0 can be enumerated, not \"%1\" with %2")
                           .arg(pattern)
                           .arg(attributes));
}

} // namespace runtime
