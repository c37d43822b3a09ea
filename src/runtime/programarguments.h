// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

namespace runtime {

// The arguments as the program got them, its own name first. On POSIX a name is bytes, so a
// folder whose name is not valid UTF-8 still reaches the file system unchanged; Windows passes
// the command line as UTF-16, which the application keeps whole once it exists.
QStringList programArguments(int argc, char *argv[]);

} // namespace runtime
