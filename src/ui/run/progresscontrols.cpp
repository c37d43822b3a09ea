// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/run/progresscontrols.h"

#include "ui/run/runprogress.h"

namespace ui {

// Each override asks the wrapped controls first and reports afterwards, so a read that throws is
// not counted.
ProgressControls::ProgressControls(convert::SetCaseControls &controls, RunProgress &progress)
    : ForwardingSetCaseControls(controls), m_progress(progress)
{
}

qint16 ProgressControls::folderListCount()
{
    const qint16 count = m_controls.folderListCount();
    m_progress.foldersCounted(count);
    return count;
}

QString ProgressControls::folderListEntry(qint16 index)
{
    QString entry = m_controls.folderListEntry(index);
    // The index is reported, not one more entry: reading entry 4 twice still leaves 5 folders
    // done.
    m_progress.folderReached(index);
    return entry;
}

} // namespace ui
