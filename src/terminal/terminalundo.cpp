// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal/terminalundo.h"

#include "convert/undorun.h"
#include "runtime/folderentries.h"
#include "runtime/paths.h"
#include "runtime/runtimeerror.h"
#include "runtime/undofiles.h"
#include "terminal/terminalquote.h"
#include "terminal/terminalrun.h"
#include "terminal/terminalstreams.h"

#include <QDir>

#include <cstddef>
#include <optional>

namespace terminal {

namespace {

// Error line for failures that stop the undo as a whole. It keeps the full description, unlike
// itemLeft, which cuts it down with reasonOf.
QString errorLine(const runtime::RuntimeError &error)
{
    return QStringLiteral("namesmith: %1 (error %2)\n")
        .arg(oneLine(error.description()))
        .arg(error.number());
}

// The reason alone: the descriptions start by saying what could not be done, which the line
// says itself.
QString reasonOf(const QString &description)
{
    // Searches from the end for a closing quote, colon and space, so the same three characters
    // inside an earlier quoted name do not cut too soon. Skipping 3 characters turns 'Cannot
    // rename "a": Access denied' into 'Access denied'; without a match the description stays
    // whole.
    const qsizetype colon = description.lastIndexOf(QStringLiteral("\": "));
    return colon < 0 ? description : description.sliced(colon + 3);
}

// The closing slash lets a name be appended directly and keeps a prefix test to whole folder
// names: "/a/b/" does not match "/a/bc/".
QString withSeparator(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Items are named as the user spelled the folder given, and the path below it; an item of a
// folder given besides it by its folder's own path.
class LinePerItem : public convert::UndoReporter
{
public:
    LinePerItem(const QString &shownFolder, const convert::UndoPlan &plan, TerminalStreams &streams)
        : m_shownFolder(withSeparator(shownFolder)), m_plan(plan), m_streams(streams)
    {
    }

    void itemLeft(const runtime::JournalRename &rename,
                  const runtime::RuntimeError &reason) override
    {
        const QString folder = shownFolderOf(rename.folder);
        m_streams.writeError(QStringLiteral("namesmith: cannot put back %1 as %2: %3 (error %4)\n")
                                 .arg(quotedForTerminal(folder + rename.newName),
                                      quotedForTerminal(folder + rename.oldName),
                                      oneLine(reasonOf(reason.description())))
                                 .arg(reason.number()));
    }

private:
    QString shownFolderOf(std::size_t folder) const
    {
        // Index 0 stands for the folder given, and an index beyond the plan's list falls back to
        // it instead of reading out of range.
        if (folder == 0 || folder >= m_plan.folders.size())
            return m_shownFolder;
        const QString top = withSeparator(m_plan.folderPath);
        const QString path = withSeparator(m_plan.folders[folder].path);
        // With the plan's folder "/home/u/pics", the spelling "pics" and an item in
        // "/home/u/pics/old", this yields "pics/old/". A path outside the plan's folder is shown
        // in full.
        return path.startsWith(top) ? m_shownFolder + path.sliced(top.size()) : path;
    }

    QString m_shownFolder;
    // Held by reference, so the plan must outlive the reporter.
    const convert::UndoPlan &m_plan;
    TerminalStreams &m_streams;
};

} // namespace

int undoInTerminal(const QString &folder, runtime::UndoFiles &files, TerminalStreams &streams)
{
    std::optional<convert::UndoPlan> plan;
    runtime::ItemIdentity given;
    try {
        // Planning comes first, so an error there is reported ahead of one from looking at the
        // folder. Either ends the run before runUndo is reached.
        plan = convert::planUndo(files);
        given = runtime::lookAtFolder(folder).folder;
    } catch (const runtime::RuntimeError &error) {
        streams.writeError(errorLine(error));
        return CannotStart;
    }
    if (!plan) {
        streams.writeError(QStringLiteral("namesmith: there is no last run to undo\n"));
        return CannotStart;
    }
    // Same path but a different item. This must be tested before the plain mismatch below, which
    // is also true here and would give a misleading message.
    if (given != plan->folder && QDir(folder) == QDir(plan->folderPath)) {
        streams.writeError(
            QStringLiteral("namesmith: The last run cannot be undone: %1 is no longer the folder "
                           "it renamed in; another item stands at its path (error %2)\n")
                .arg(quotedForTerminal(plan->folderPath))
                .arg(runtime::errors::PathNotFound));
        return CannotStart;
    }
    // Identities are compared, not paths, so another spelling of the same folder is accepted.
    if (given != plan->folder) {
        streams.writeError(
            QStringLiteral("namesmith: %1 is not the folder of the last run, %2\n")
                .arg(quotedForTerminal(folder), quotedForTerminal(plan->folderPath)));
        return CannotStart;
    }
    LinePerItem reporter(folder, *plan, streams);
    convert::UndoOutcome outcome;
    try {
        outcome = convert::runUndo(files, *plan, reporter);
    } catch (const runtime::RuntimeError &error) {
        // The folder refused at the start, nothing touched; or, rarely, the journal could not
        // be let go of at the end.
        streams.writeError(errorLine(error));
        return CannotStart;
    }
    streams.writeOutput(
        QStringLiteral("%1 put back, %2 left\n").arg(outcome.putBack).arg(outcome.left));
    // Only items left decide the status: 5 put back and 1 left gives SomeItemFailed, while 0 and 0
    // gives EveryItemDone.
    return outcome.left == 0 ? EveryItemDone : SomeItemFailed;
}

} // namespace terminal
