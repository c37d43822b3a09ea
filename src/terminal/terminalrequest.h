// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

namespace terminal {

enum class LetterCase
{
    Lower,
    Upper,
};

// What a run from the terminal is asked to do: the choices the window's controls hold, given
// on the command line instead, and never read from or written to the stored options.
struct TerminalRequest
{
    LetterCase letterCase = LetterCase::Lower;
    bool treatFiles = false;
    bool treatFolders = false;
    // Every folder below each one given, too, each treated as the one given is.
    bool recursive = false;
    // Plan the run and print the plan; rename nothing.
    bool dryRun = false;
    // As the user spelled them; relative ones resolve in the directory the program started in.
    QStringList folders;
};

} // namespace terminal
