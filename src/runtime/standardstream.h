// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdio>

namespace runtime {

// Writes text to the standard output or error so that the user reads it as it is: in UTF-8,
// or to a console in the console's own characters. Flushed, so that lines of the two streams
// keep their order in a terminal.
void writeToStream(std::FILE *stream, const QString &text);

// Whether the stream goes to a terminal (a console) rather than a file or a pipe.
bool isTerminal(std::FILE *stream);

} // namespace runtime
