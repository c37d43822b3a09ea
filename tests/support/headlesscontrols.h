// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "convert/setcasecontrols.h"
#include "runtime/foldertree.h"
#include "support/recordedmessage.h"

#include <QString>

#include <vector>

// The main window as a Set Case run sees it, without a window: option values a caller sets,
// the real folder list of the open folder, and a record of what the run asked for. The file
// list is only counted, since the run never reads it.
class HeadlessControls : public convert::SetCaseControls
{
public:
    // The folder list opens on the folder; throws runtime::RuntimeError when it cannot be read.
    explicit HeadlessControls(const QString &openFolder);

    qint16 files = 0;
    qint16 folders = 0;
    qint16 autoClose = 0;
    bool lower = false;
    bool upper = false;

    runtime::FolderTree folderList;
    // Calls, counted whether or not they succeed.
    int folderListRefreshes = 0;
    int fileListRefreshes = 0;
    bool mainWindowClosed = false;
    std::vector<RecordedMessage> messages;

    qint16 filesCheckState() override { return files; }
    qint16 foldersCheckState() override { return folders; }
    qint16 autoCloseCheckState() override { return autoClose; }
    bool lowerCaseSelected() override { return lower; }
    bool upperCaseSelected() override { return upper; }
    QString folderListPath() override { return folderList.path(); }
    runtime::ListedFolder listedFolder() override { return folderList.listedFolder(); }
    qint16 folderListCount() override { return folderList.subfolderCount(); }
    QString folderListEntry(qint16 index) override { return folderList.entry(index); }
    void refreshFolderList() override;
    void refreshFileList() override { ++fileListRefreshes; }
    void closeMainWindow() override { mainWindowClosed = true; }
    void showMessage(const QString &prompt, int buttons, const QString &title) override;
};
