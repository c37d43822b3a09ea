// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace runtime {

// The user's own folder for what the program keeps between runs besides its options (the
// rename journal): $XDG_STATE_HOME/Namesmith, by default ~/.local/state/Namesmith, on POSIX;
// %LOCALAPPDATA%\Namesmith on Windows. It may not exist yet. Each platform's folder defines it.
QString stateFolder();

} // namespace runtime
