// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "convert/setcasecontrols.h"

namespace controls {
class FolderListView;
}

namespace ui {

class OptionWidgets;

// The main window as a plan of the run reads it: the options and the folder list, live, as a
// run reads them. What a run would do to the window is not the preview's to do:
// convert::planSetCase keeps the message boxes, the refreshes and the close to itself, and
// never hands them on here, so those members change nothing.
class PreviewControls : public convert::SetCaseControls
{
public:
    PreviewControls(const OptionWidgets &options, const controls::FolderListView &folderList);

    qint16 filesCheckState() override;
    qint16 foldersCheckState() override;
    qint16 autoCloseCheckState() override;
    bool lowerCaseSelected() override;
    bool upperCaseSelected() override;
    QString folderListPath() override;
    runtime::ListedFolder listedFolder() override;
    qint16 folderListCount() override;
    QString folderListEntry(qint16 index) override;
    void refreshFolderList() override {}
    void refreshFileList() override {}
    void closeMainWindow() override {}
    void showMessage(const QString &, int, const QString &) override {}

private:
    const OptionWidgets &m_options;
    const controls::FolderListView &m_folderList;
};

} // namespace ui
