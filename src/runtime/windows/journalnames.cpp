// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/journalnames.h"

namespace runtime {

// Windows names are UTF-16 code units, unpaired surrogates included: kept as such, low byte
// first, with no conversion that could drop one.
QByteArray journalBytes(QStringView text)
{
    QByteArray bytes;
    setJournalBytes(bytes, text);
    return bytes;
}

void setJournalBytes(QByteArray &bytes, QStringView text)
{
    bytes.resize(0);
    bytes.reserve(text.size() * 2);
    for (const QChar unit : text) {
        bytes.append(static_cast<char>(unit.unicode() & 0xFFU));
        bytes.append(static_cast<char>(unit.unicode() >> 8));
    }
}

QString journalText(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size() / 2);
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const auto low = static_cast<unsigned char>(bytes[i]);
        const auto high = static_cast<unsigned char>(bytes[i + 1]);
        text.append(QChar(static_cast<char16_t>(low | (high << 8))));
    }
    return text;
}

} // namespace runtime
