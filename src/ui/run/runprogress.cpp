// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/run/runprogress.h"

#include "ui/run/inputhold.h"

#include <QElapsedTimer>
#include <QProgressBar>

#include <algorithm>
#include <limits>
#include <memory>

namespace ui {

namespace {

int asBarValue(qint64 count)
{
    return int(std::min<qint64>(count, std::numeric_limits<int>::max()));
}

} // namespace

RunProgress::Clock RunProgress::steadyClock()
{
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    return [timer] { return timer->elapsed(); };
}

RunProgress::RunProgress(QProgressBar &indicator, InputHold &hold, Clock clock, qint64 plannedFiles,
                         qint64 plannedFolders)
    : m_indicator(indicator), m_hold(hold), m_clock(std::move(clock)), m_started(m_clock()),
      m_lastUpdate(m_started), m_filesTotal(plannedFiles), m_foldersTotal(plannedFolders)
{
}

RunProgress::~RunProgress()
{
    m_indicator.hide();
}

qint64 RunProgress::total() const
{
    // The lists may be older than the folder: never show more done than there is to do.
    return std::max(m_filesTotal + m_foldersTotal, done());
}

void RunProgress::fileReached()
{
    ++m_filesDone;
    tick();
}

void RunProgress::filesEnded()
{
    m_filesTotal = m_filesDone;
}

void RunProgress::foldersCounted(qint64 count)
{
    m_foldersTotal = count;
}

void RunProgress::folderReached(qint64 index)
{
    m_foldersDone = std::max(m_foldersDone, index + 1);
    tick();
}

void RunProgress::finish()
{
    showCount();
    m_indicator.hide();
    m_shown = false;
}

void RunProgress::tick()
{
    const qint64 now = m_clock();
    if (now - m_lastUpdate < UpdateEveryMs)
        return;
    m_lastUpdate = now;
    if (now - m_started < ShowAfterMs)
        return;
    showCount();
    if (!m_shown) {
        m_shown = true;
        m_indicator.show();
        m_indicator.raise();
    }
    // Paints the windows and answers the window system. Input made meanwhile reaches the
    // hold now, while the windows still show what it was aimed at.
    m_hold.processEventsHoldingInput();
}

void RunProgress::showCount()
{
    const qint64 all = total();
    m_indicator.setRange(0, asBarValue(std::max<qint64>(all, 1)));
    m_indicator.setValue(asBarValue(done()));
    m_indicator.setFormat(QStringLiteral("%1 of %2").arg(done()).arg(all));
}

} // namespace ui
