#pragma once

#include <QByteArray>
#include <QString>

namespace runtime {

// POSIX names are bytes. Valid UTF-8 decodes to its code points; every byte that is not part
// of a valid sequence becomes the lone surrogate U+DC00 + byte, and encoding maps it back, so
// encodeName(decodeName(b)) == b for every byte string b.
QString decodeName(const QByteArray &bytes);
QByteArray encodeName(const QString &text);

} // namespace runtime
