// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/journalnames.h"

#include "runtime/namecodec.h"

namespace runtime {

// Turns text into journal bytes and back through the name codec alone.
QByteArray journalBytes(QStringView text)
{
    return encodeName(text);
}

void setJournalBytes(QByteArray &bytes, QStringView text)
{
    // Emptied first because the append keeps existing bytes; resize(0) can reuse the storage.
    bytes.resize(0);
    appendEncodedName(bytes, text);
}

QString journalText(QByteArrayView bytes)
{
    return decodeName(bytes);
}

} // namespace runtime
