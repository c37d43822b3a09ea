// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

namespace terminal {

// The name in double quotes, so that any name reads unambiguously on one line: a quote and a
// backslash are escaped with a backslash, control characters as \n, \t, \r or \xHH, a byte
// that is not UTF-8 (carried as its escape, see runtime/namecodec.h) as \xHH, any other lone
// surrogate as \uHHHH. Everything else, letters with marks and scripts of every kind, stays as
// it is.
QString quotedForTerminal(QStringView name);

// Free text on one line: its control characters and lone surrogates escaped as above.
QString oneLine(QStringView text);

} // namespace terminal
