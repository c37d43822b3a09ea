#pragma once

#include <QString>

namespace runtime {

// Simple (one-to-one) Unicode case mapping per code point, independent of the locale, so the
// length in code units never changes. Lone surrogates (escaped undecodable name bytes) stay.
QString ToLowerCase(const QString &text);
QString ToUpperCase(const QString &text);

} // namespace runtime
