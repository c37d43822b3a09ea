// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/run/forwardingsetcasecontrols.h"

namespace ui {

// Like the members below, this asks the wrapped controls anew on each call and keeps no copy, so a
// change in the window between two calls is seen. A derived class that overrides one member can
// still call this version for the plain value.
qint16 ForwardingSetCaseControls::filesCheckState()
{
    return m_controls.filesCheckState();
}

qint16 ForwardingSetCaseControls::foldersCheckState()
{
    return m_controls.foldersCheckState();
}

qint16 ForwardingSetCaseControls::autoCloseCheckState()
{
    return m_controls.autoCloseCheckState();
}

bool ForwardingSetCaseControls::lowerCaseSelected()
{
    return m_controls.lowerCaseSelected();
}

bool ForwardingSetCaseControls::upperCaseSelected()
{
    return m_controls.upperCaseSelected();
}

QString ForwardingSetCaseControls::folderListPath()
{
    return m_controls.folderListPath();
}

runtime::ListedFolder ForwardingSetCaseControls::listedFolder()
{
    return m_controls.listedFolder();
}

qint16 ForwardingSetCaseControls::folderListCount()
{
    return m_controls.folderListCount();
}

// The index is neither checked nor shifted here; what an index out of range does is up to the
// wrapped controls.
QString ForwardingSetCaseControls::folderListEntry(qint16 index)
{
    return m_controls.folderListEntry(index);
}

void ForwardingSetCaseControls::refreshFolderList()
{
    m_controls.refreshFolderList();
}

void ForwardingSetCaseControls::refreshFileList()
{
    m_controls.refreshFileList();
}

void ForwardingSetCaseControls::closeMainWindow()
{
    m_controls.closeMainWindow();
}

// Returns when the wrapped controls return, with prompt, buttons and title handed on as they came.
void ForwardingSetCaseControls::showMessage(const QString &prompt, int buttons,
                                            const QString &title)
{
    m_controls.showMessage(prompt, buttons, title);
}

} // namespace ui
