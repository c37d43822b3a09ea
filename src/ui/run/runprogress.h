// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <functional>

class QProgressBar;

namespace ui {

class InputHold;

// How far a Set Case run has got, for the user: items done out of items to do. It stays out
// of the run itself; the window counts what the run asks for (names from the enumeration,
// entries of the folder list) and reports it here.
//
// A short run shows nothing: only once the run has lasted ShowAfterMs does the indicator
// appear, and from then on it is brought up to date, and the windows are painted, at most
// every UpdateEveryMs, when the input made meanwhile also reaches the run's InputHold. Between
// those moments an item costs one reading of the clock.
class RunProgress
{
public:
    // Milliseconds on a clock that never goes back; tests hand in one they drive.
    using Clock = std::function<qint64()>;
    static Clock steadyClock();

    static constexpr qint64 ShowAfterMs = 500;
    static constexpr qint64 UpdateEveryMs = 50;

    // plannedFiles and plannedFolders are what the lists show at the start; the counts are
    // corrected when the run learns the real ones.
    RunProgress(QProgressBar &indicator, InputHold &hold, Clock clock, qint64 plannedFiles,
                qint64 plannedFolders);
    // Hides the indicator.
    ~RunProgress();
    RunProgress(const RunProgress &) = delete;
    RunProgress &operator=(const RunProgress &) = delete;

    // The enumeration gave the next name.
    void fileReached();
    // The enumeration gave empty text: every file has been reached.
    void filesEnded();
    // The run read the number of subfolders.
    void foldersCounted(qint64 count);
    // The run read the folder list's entry at index.
    void folderReached(qint64 index);

    // The run has ended: the indicator shows the final count and goes.
    void finish();

    qint64 done() const { return m_filesDone + m_foldersDone; }
    qint64 total() const;

private:
    void tick();
    void showCount();

    QProgressBar &m_indicator;
    InputHold &m_hold;
    Clock m_clock;
    qint64 m_started;
    qint64 m_lastUpdate;
    qint64 m_filesTotal;
    qint64 m_foldersTotal;
    qint64 m_filesDone = 0;
    qint64 m_foldersDone = 0;
    bool m_shown = false;
};

} // namespace ui
