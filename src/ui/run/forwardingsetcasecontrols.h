// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "convert/setcasecontrols.h"

namespace ui {

// Passes every member to other controls unchanged: the base of the decorators that watch what
// a run reads of the window and override only what they watch, as runtime::ForwardingFileSystem
// is for the file operations.
class ForwardingSetCaseControls : public convert::SetCaseControls
{
public:
    explicit ForwardingSetCaseControls(convert::SetCaseControls &controls) : m_controls(controls) {}

    qint16 filesCheckState() override;
    qint16 foldersCheckState() override;
    qint16 autoCloseCheckState() override;
    bool lowerCaseSelected() override;
    bool upperCaseSelected() override;
    QString folderListPath() override;
    runtime::ListedFolder listedFolder() override;
    qint16 folderListCount() override;
    QString folderListEntry(qint16 index) override;
    void refreshFolderList() override;
    void refreshFileList() override;
    void closeMainWindow() override;
    void showMessage(const QString &prompt, int buttons, const QString &title) override;

protected:
    convert::SetCaseControls &m_controls;
};

} // namespace ui
