// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace runtime {
class FileSystem;
}

namespace terminal {

class TerminalStreams;
struct TerminalRequest;

// The exit statuses of a run from the terminal.
inline constexpr int EveryItemDone = 0;
inline constexpr int SomeItemFailed = 1;
inline constexpr int CannotStart = 2; // a folder given cannot be opened: nothing was touched

// Runs the Set Case run of the window over each folder of the request in turn (and, where it
// asks, over every folder below, a folder's contents before the folder itself), with the same
// steps, file operations and rules. Every folder is opened before anything is renamed, so that
// a mistyped one touches nothing. Returns the exit status.
int runInTerminal(const TerminalRequest &request, runtime::FileSystem &files,
                  TerminalStreams &streams);

} // namespace terminal
