// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "terminal/terminalstreams.h"

namespace app {

// The process's own standard output and error.
class StdioStreams : public terminal::TerminalStreams
{
public:
    void writeOutput(const QString &text) override;
    void writeError(const QString &text) override;
    bool errorIsTerminal() const override;
};

} // namespace app
