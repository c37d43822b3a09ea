// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/fakecontrols.h"

#include "runtime/runtimeerror.h"

// Answers a run's questions from the public fields and turns its requests into counters, a flag
// and stored messages. Each member goes through the log first, so a planned fault leaves as an
// exception before a value is returned or a counter moves. Refreshing changes no entries, so a
// test that wants a changed list must change it itself.
qint16 FakeControls::filesCheckState()
{
    m_log.record(QStringLiteral("filesCheckState"));
    return files;
}

qint16 FakeControls::foldersCheckState()
{
    m_log.record(QStringLiteral("foldersCheckState"));
    return folders;
}

qint16 FakeControls::autoCloseCheckState()
{
    m_log.record(QStringLiteral("autoCloseCheckState"));
    return autoClose;
}

bool FakeControls::lowerCaseSelected()
{
    m_log.record(QStringLiteral("lowerCaseSelected"));
    return lower;
}

bool FakeControls::upperCaseSelected()
{
    m_log.record(QStringLiteral("upperCaseSelected"));
    return upper;
}

QString FakeControls::folderListPath()
{
    m_log.record(QStringLiteral("folderListPath"));
    return path;
}

runtime::ListedFolder FakeControls::listedFolder()
{
    m_log.record(QStringLiteral("listedFolder"));
    // Path and identity go out together under a single log entry; folderListPath is not recorded
    // as well.
    return {path, identity};
}

qint16 FakeControls::folderListCount()
{
    m_log.record(QStringLiteral("folderListCount"));
    // The override lets the count disagree with the entries. With two entries and an override of
    // 3, a loop over the count asks for index 2 and gets the error from folderListEntry.
    return listCountOverride.value_or(qint16(entries.size()));
}

QString FakeControls::folderListEntry(qint16 index)
{
    m_log.record(QStringLiteral("folderListEntry"), {QString::number(index)});
    if (index < 0 || index >= entries.size())
        throw runtime::RuntimeError(runtime::errors::InvalidPropertyArrayIndex,
                                    QStringLiteral("No entry %1 in the folder list.").arg(index));
    return entries.at(index);
}

void FakeControls::refreshFolderList()
{
    m_log.record(QStringLiteral("refreshFolderList"));
    // Reached only if record did not throw, so failed refreshes are missing from this counter but
    // present in the log.
    ++folderListRefreshes;
}

void FakeControls::refreshFileList()
{
    m_log.record(QStringLiteral("refreshFileList"));
    ++fileListRefreshes;
}

void FakeControls::closeMainWindow()
{
    m_log.record(QStringLiteral("closeMainWindow"));
    mainWindowClosed = true;
}

void FakeControls::showMessage(const QString &prompt, int buttons, const QString &title)
{
    m_log.record(QStringLiteral("showMessage"), {prompt, QString::number(buttons), title});
    messages.push_back({prompt, buttons, title});
}
