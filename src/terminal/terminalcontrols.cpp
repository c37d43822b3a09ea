// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal/terminalcontrols.h"

#include "runtime/renametarget.h"
#include "terminal/outcomerecorder.h"
#include "terminal/progressline.h"
#include "terminal/terminalquote.h"
#include "terminal/terminalstreams.h"

#include <utility>

namespace terminal {

namespace {

constexpr qint16 Checked = 1;
constexpr qint16 Unchecked = 0;

// What the window's box says of a taken name, said of the item instead.
const QString TakenReason = QStringLiteral("another item bears that name");

// The reason part of a description, where it has the form "<action>: <reason>" for an action
// we can spell; else the whole description.
QString reasonOf(const QString &description, const QString &action)
{
    const QString prefix = action + QStringLiteral(": ");
    return description.startsWith(prefix) ? description.sliced(prefix.size()) : description;
}

} // namespace

TerminalControls::TerminalControls(const TerminalRequest &request, runtime::FolderTree &tree,
                                   QString shownFolder, OutcomeRecorder &recorder,
                                   ProgressLine &progress, TerminalStreams &streams)
    : m_request(request), m_tree(tree), m_shownFolder(std::move(shownFolder)), m_recorder(recorder),
      m_progress(progress), m_streams(streams)
{
}

qint16 TerminalControls::filesCheckState()
{
    return m_request.treatFiles ? Checked : Unchecked;
}

qint16 TerminalControls::foldersCheckState()
{
    return m_request.treatFolders ? Checked : Unchecked;
}

// A terminal run has no window to close.
qint16 TerminalControls::autoCloseCheckState()
{
    return Unchecked;
}

bool TerminalControls::lowerCaseSelected()
{
    return m_request.letterCase == LetterCase::Lower;
}

bool TerminalControls::upperCaseSelected()
{
    return m_request.letterCase == LetterCase::Upper;
}

QString TerminalControls::folderListPath()
{
    return m_tree.path();
}

runtime::ListedFolder TerminalControls::listedFolder()
{
    runtime::ListedFolder listed = m_tree.listedFolder();
    listed.within = m_within;
    return listed;
}

qint16 TerminalControls::folderListCount()
{
    try {
        const qint16 count = m_tree.subfolderCount();
        m_foldersListed = count;
        return count;
    } catch (const runtime::RuntimeError &error) {
        m_recorder.noteFailure(error);
        throw;
    }
}

QString TerminalControls::folderListEntry(qint16 index)
{
    try {
        return m_tree.entry(index);
    } catch (const runtime::RuntimeError &error) {
        m_recorder.noteFailure(error);
        throw;
    }
}

// Nothing shows the lists, and the next folder of a walk reads its own.
void TerminalControls::refreshFolderList() {}

void TerminalControls::refreshFileList() {}

void TerminalControls::closeMainWindow() {}

// A bare name is the file pass's, in the folder; a full path the folder pass's, whose own name
// is the item's.
QString TerminalControls::shown(const QString &name) const
{
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    const QString item = slash < 0 ? name : name.sliced(slash + 1);
    QString path = m_shownFolder;
    if (!path.endsWith(QLatin1Char('/')))
        path.append(QLatin1Char('/'));
    return quotedForTerminal(path + item);
}

QString TerminalControls::failureLine(const QString &title)
{
    std::optional<FileFailure> failure = m_recorder.takeFailure();
    if (!failure) {
        return QStringLiteral("namesmith: %1: %2\n")
            .arg(quotedForTerminal(m_shownFolder), oneLine(title));
    }
    const runtime::RuntimeError &error = failure->error;
    if (failure->oldName.isEmpty()) {
        return QStringLiteral("namesmith: %1 (error %2)\n")
            .arg(oneLine(error.description()))
            .arg(error.number());
    }
    const QString reason =
        error.number() == runtime::errors::FileAlreadyExists
            ? TakenReason
            : reasonOf(error.description(),
                       runtime::cannotRenameText(failure->oldName, failure->newName));
    return QStringLiteral("namesmith: cannot rename %1 to %2: %3 (error %4)\n")
        .arg(shown(failure->oldName), shown(failure->newName), oneLine(reason))
        .arg(error.number());
}

// The trap's box for one failed step: its prompt says only whether the run can go on, which it
// always does here; the line says what failed.
void TerminalControls::showMessage(const QString &prompt, int buttons, const QString &title)
{
    (void)prompt;
    (void)buttons;
    ++m_reports;
    m_progress.clear();
    m_streams.writeError(failureLine(title));
}

} // namespace terminal
