// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace runtime {

// POSIX names are bytes. Valid UTF-8 decodes to its code points; every byte that is not part
// of a valid sequence becomes the lone surrogate U+DC00 + byte, and encoding maps it back, so
// encodeName(decodeName(b)) == b for every byte string b.
QString decodeName(QByteArrayView bytes);
QByteArray encodeName(QStringView text);
// The same bytes as encodeName, after those already in `bytes`.
void appendEncodedName(QByteArray &bytes, QStringView text);

// False for text that no decoded name can hold: a U+0000, a lone surrogate outside the
// escapes U+DC80..U+DCFF, or escapes whose bytes spell valid UTF-8. Its encoding would cut the name
// short or spell another name's bytes, so the file operations refuse such text rather than touch
// the item it would name.
bool isRepresentableName(QStringView text);

} // namespace runtime
