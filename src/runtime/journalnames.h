// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace runtime {

// Names and paths as the rename journal stores them: the bytes the platform's own calls take,
// so that a record holds the name byte for byte. Lossless both ways for every text the file
// system layer holds. Each platform's folder defines them.
QByteArray journalBytes(QStringView text);
// The same bytes into bytes, whose storage is reused: a run records two names per rename.
void setJournalBytes(QByteArray &bytes, QStringView text);
QString journalText(QByteArrayView bytes);

} // namespace runtime
