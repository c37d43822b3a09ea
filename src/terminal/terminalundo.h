// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace runtime {
class UndoFiles;
}

namespace terminal {

class TerminalStreams;

// `namesmith --undo FOLDER`: puts back the names of the last run, with the window's Undo
// rules, where FOLDER is the folder that run renamed in (the same item, however spelled).
// Each item left as it is gets a line on the error stream, the summary goes to the output.
// Returns the exit status: 0 when every name is back, 1 when any item was left, 2 when there
// is no last run, its journal cannot be used, or FOLDER is not its folder (nothing touched).
int undoInTerminal(const QString &folder, runtime::UndoFiles &files, TerminalStreams &streams);

} // namespace terminal
