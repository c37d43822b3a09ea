// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>

namespace runtime {

// The program's arguments as the system keeps them when they are text, its own name first:
// on Windows the UTF-16 command line, whole (the char arguments of main hold it in the local
// 8-bit encoding, which loses every character outside it). None on POSIX, where the bytes of
// main's arguments are the arguments.
std::optional<QStringList> systemArguments();

// Writes text to stream (the standard output or error, or any file) and flushes it. A console
// gets the text as the console shows it; a file or a pipe gets the local 8-bit encoding. On
// Windows a console gets UTF-16, so that names in any script come out whole, and a windowed
// program started from a console, which has no standard handles of its own, writes to the
// console of the program that started it. What cannot be written is dropped, as a closed
// standard stream drops it.
void writeText(std::FILE *stream, const QString &text);

// Whether the stream goes to a terminal (a console) rather than a file or a pipe: only there is a
// line that rewrites itself in place worth writing.
bool isTerminal(std::FILE *stream);

} // namespace runtime
