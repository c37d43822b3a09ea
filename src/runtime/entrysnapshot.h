// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/itemidentity.h"

#include <QString>
#include <QStringView>

#include <cstddef>
#include <optional>
#include <vector>

namespace runtime {

// The entries of one enumeration, taken all at once so that renaming them while walking
// through them never repeats or skips one.
class EntrySnapshot
{
public:
    // Starts over with these entries; returns the first, or empty text if there is none.
    QString start(std::vector<QString> entries);
    // The same, with each entry's identity as its listing told it (as many as entries).
    QString start(std::vector<QString> entries, std::vector<ItemIdentity> identities);
    // The next entry, or empty text after the last. Throws error 5 (invalid procedure call)
    // when no enumeration was started.
    QString next();
    // The identity of the entry that next() gave last, where it is `name` and its listing told
    // it; else nothing.
    std::optional<ItemIdentity> identityOfLatest(QStringView name) const;

private:
    std::vector<QString> m_entries;
    std::vector<ItemIdentity> m_identities;
    std::size_t m_next = 0;
    bool m_started = false;
};

// The one enumeration there is: pattern "*.*" with attributes 0, every plain file. Throws
// error 5 (invalid procedure call) for any other.
void requireEveryPlainFile(const QString &pattern, int attributes);

} // namespace runtime
