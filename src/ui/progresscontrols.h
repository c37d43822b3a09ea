// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "convert/setcasecontrols.h"

namespace ui {

class RunProgress;

// The window as one Set Case run sees it, passed through unchanged, with the subfolder count
// and each folder list entry the run reads counted as folders to do and reached: the folders'
// side of what ProgressFileSystem does for the files.
class ProgressControls : public convert::SetCaseControls
{
public:
    ProgressControls(convert::SetCaseControls &controls, RunProgress &progress);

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

private:
    convert::SetCaseControls &m_controls;
    RunProgress &m_progress;
};

} // namespace ui
