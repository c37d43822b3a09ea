// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal/progressline.h"

#include "terminal/terminalstreams.h"

namespace terminal {

namespace {

// Often enough to look alive, seldom enough to cost nothing against the renames.
constexpr qint64 IntervalMs = 200;

} // namespace

ProgressLine::ProgressLine(TerminalStreams &streams)
    : m_streams(streams), m_enabled(streams.errorIsTerminal())
{
}

void ProgressLine::itemHandled()
{
    ++m_items;
    if (!m_enabled)
        return;
    if (!m_sinceShown.isValid()) {
        m_sinceShown.start();
        return;
    }
    if (m_sinceShown.elapsed() < IntervalMs)
        return;
    m_sinceShown.restart();
    const QString text = QStringLiteral("namesmith: %1 items handled").arg(m_items);
    m_width = text.size();
    m_streams.writeError(QLatin1Char('\r') + text);
    m_shown = true;
}

void ProgressLine::clear()
{
    if (!m_shown)
        return;
    m_streams.writeError(QLatin1Char('\r') + QString(m_width, QLatin1Char(' ')) +
                         QLatin1Char('\r'));
    m_shown = false;
}

} // namespace terminal
