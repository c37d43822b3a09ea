// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "convert/setcasecontrols.h"
#include "support/fakecalllog.h"
#include "support/recordedmessage.h"

#include <QStringList>

#include <optional>
#include <vector>

// The main window as a Set Case run sees it, with plain fields a test sets before the run and
// counters it reads after. Every member call is recorded in the log before it acts.
class FakeControls : public convert::SetCaseControls
{
public:
    explicit FakeControls(FakeCallLog &log) : m_log(log) {}

    qint16 files = 0;
    qint16 folders = 0;
    qint16 autoClose = 0;
    bool lower = false;
    bool upper = false;
    QString path;
    // The identity the list read at path, handed to the run with it.
    runtime::ItemIdentity identity;
    // The folder list's entries 0 .. folderListCount() - 1; they stay as they are until the test
    // changes them.
    QStringList entries;
    // When set, folderListCount() gives this instead of the number of entries.
    std::optional<qint16> listCountOverride;

    int folderListRefreshes = 0;
    int fileListRefreshes = 0;
    bool mainWindowClosed = false;
    std::vector<RecordedMessage> messages;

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
    FakeCallLog &m_log;
};
