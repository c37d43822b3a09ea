// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QString>

namespace terminal {

class TerminalStreams;

// A line on the error stream that counts the items handled, rewritten in place a few times a
// second, only where that stream is a terminal: in a log or a pipe it would be noise. Any
// other line written to the error stream clears it first.
class ProgressLine
{
public:
    explicit ProgressLine(TerminalStreams &streams);

    void itemHandled();
    // Takes the line away, so that the next text starts on a clean line.
    void clear();

private:
    TerminalStreams &m_streams;
    bool m_shown = false;
    bool m_enabled;
    qint64 m_items = 0;
    qsizetype m_width = 0;
    QElapsedTimer m_sinceShown;
};

} // namespace terminal
