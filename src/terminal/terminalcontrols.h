// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "convert/setcasecontrols.h"
#include "runtime/foldertree.h"
#include "terminal/terminalrequest.h"

#include <QString>

#include <vector>

namespace terminal {

class OutcomeRecorder;
class ProgressLine;
class TerminalStreams;

// The controls of one run over one folder, answered from the command line: the check boxes
// hold what was asked, the folder list is that folder's own listing, nothing closes, and each
// report of the error trap becomes one line on the error stream that names the item.
class TerminalControls : public convert::SetCaseControls
{
public:
    // tree has the folder the run treats open, read before the run as the window's list is;
    // shownFolder is how the messages name that folder.
    TerminalControls(const TerminalRequest &request, runtime::FolderTree &tree, QString shownFolder,
                     OutcomeRecorder &recorder, ProgressLine &progress, TerminalStreams &streams);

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

    // For a folder below the one given: the folders it must still lie in when its run begins.
    void setWithin(std::vector<runtime::ItemIdentity> within) { m_within = std::move(within); }

    int reports() const { return m_reports; }
    // The subfolders the folder pass was told of.
    qint64 foldersListed() const { return m_foldersListed; }

private:
    QString shown(const QString &name) const;
    QString failureLine(const QString &title);

    const TerminalRequest &m_request;
    runtime::FolderTree &m_tree;
    QString m_shownFolder;
    OutcomeRecorder &m_recorder;
    ProgressLine &m_progress;
    TerminalStreams &m_streams;
    int m_reports = 0;
    qint64 m_foldersListed = 0;
    std::vector<runtime::ItemIdentity> m_within;
};

} // namespace terminal
