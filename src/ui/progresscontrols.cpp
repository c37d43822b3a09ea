// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/progresscontrols.h"

#include "ui/runprogress.h"

namespace ui {

// Keeps references to both objects and owns neither, so both must outlive this one. Only
// folderListCount and folderListEntry report to the progress; the other members just forward.
ProgressControls::ProgressControls(convert::SetCaseControls &controls, RunProgress &progress)
    : m_controls(controls), m_progress(progress)
{
}

qint16 ProgressControls::filesCheckState()
{
    return m_controls.filesCheckState();
}

qint16 ProgressControls::foldersCheckState()
{
    return m_controls.foldersCheckState();
}

qint16 ProgressControls::autoCloseCheckState()
{
    return m_controls.autoCloseCheckState();
}

bool ProgressControls::lowerCaseSelected()
{
    return m_controls.lowerCaseSelected();
}

bool ProgressControls::upperCaseSelected()
{
    return m_controls.upperCaseSelected();
}

QString ProgressControls::folderListPath()
{
    return m_controls.folderListPath();
}

runtime::ListedFolder ProgressControls::listedFolder()
{
    return m_controls.listedFolder();
}

// The count is reported as the wrapped controls give it, zero included, and only once they have
// returned: if they throw, the progress hears nothing.
qint16 ProgressControls::folderListCount()
{
    const qint16 count = m_controls.folderListCount();
    m_progress.foldersCounted(count);
    return count;
}

// The entry is read first, so a folder whose read throws is not reported as reached. The index is
// passed on as received, and reading the same entry twice reports it twice.
QString ProgressControls::folderListEntry(qint16 index)
{
    QString entry = m_controls.folderListEntry(index);
    m_progress.folderReached(index);
    return entry;
}

void ProgressControls::refreshFolderList()
{
    m_controls.refreshFolderList();
}

void ProgressControls::refreshFileList()
{
    m_controls.refreshFileList();
}

void ProgressControls::closeMainWindow()
{
    m_controls.closeMainWindow();
}

void ProgressControls::showMessage(const QString &prompt, int buttons, const QString &title)
{
    m_controls.showMessage(prompt, buttons, title);
}

} // namespace ui
