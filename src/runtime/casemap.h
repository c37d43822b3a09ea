// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace runtime {

// Simple (one-to-one) Unicode case mapping per code point, independent of the locale, so the
// length in code units never changes. Lone surrogates (escaped undecodable name bytes) stay.
QString toLowerCase(const QString &text);
QString toUpperCase(const QString &text);

// The same mappings in place, for the code units from `from` on: the last part of a path.
// A surrogate pair must not straddle `from`.
void toLowerCaseFrom(QString &text, qsizetype from);
void toUpperCaseFrom(QString &text, qsizetype from);

} // namespace runtime
