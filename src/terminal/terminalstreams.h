// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace terminal {

// Where a run from the terminal writes: the plan and the summary to the output, failures and
// the progress line to the error stream.
class TerminalStreams
{
public:
    virtual ~TerminalStreams() = default;

    virtual void writeOutput(const QString &text) = 0;
    virtual void writeError(const QString &text) = 0;
    // Whether the error stream is a terminal, the one place a progress line belongs.
    virtual bool errorIsTerminal() const = 0;
};

} // namespace terminal
