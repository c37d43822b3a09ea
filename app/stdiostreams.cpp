// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/stdiostreams.h"

#include "runtime/console.h"

#include <cstdio>

namespace app {

void StdioStreams::writeOutput(const QString &text)
{
    runtime::writeText(stdout, text);
}

void StdioStreams::writeError(const QString &text)
{
    runtime::writeText(stderr, text);
}

// Asks about standard error alone, so redirecting standard output does not change the answer,
// while redirecting standard error to a file makes it false.
bool StdioStreams::errorIsTerminal() const
{
    return runtime::isTerminal(stderr);
}

} // namespace app
