// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminal/terminalplan.h"

#include "runtime/casemap.h"
#include "runtime/paths.h"
#include "runtime/runtimeerror.h"
#include "terminal/outcomerecorder.h"
#include "terminal/terminalquote.h"

namespace terminal {

namespace {

using Outcome = convert::PlanRow::Outcome;

// Turns the plan of one folder into text and adds up its outcomes. planLines goes through the rows
// once, in their order, and gives each to lineOf for its line and to count for its tally, so the
// two agree. The tally is added to what the caller passes in, so one RunCounts can gather several
// folders.
QString shownPath(const QString &shownFolder, const QString &name)
{
    return quotedForTerminal(runtime::joinPath(shownFolder, name));
}

QString lineOf(const convert::PlanRow &row, const QString &shownFolder, LetterCase letterCase)
{
    // A step row tells of the folder rather than of one item, so it is handled before the item
    // names are put together, and its line is a failure whatever its outcome says.
    if (row.kind == convert::PlanRow::Kind::Step) {
        return QStringLiteral("fails %1: %2 (error %3)\n")
            .arg(quotedForTerminal(shownFolder), oneLine(row.reason))
            .arg(row.error);
    }
    const QString oldName = shownPath(shownFolder, row.oldName);
    const QString newName = shownPath(shownFolder, row.newName);
    // The first three outcomes return their line here; only Fails goes on to the code below the
    // switch.
    switch (row.outcome) {
    case Outcome::Rename:
        return QStringLiteral("rename %1 -> %2\n").arg(oldName, newName);
    case Outcome::Unchanged:
        return QStringLiteral("unchanged %1\n").arg(oldName);
    case Outcome::Kept:
        return QStringLiteral("kept %1: %2\n").arg(oldName, oneLine(row.reason));
    case Outcome::Fails:
        break;
    }
    // A row that fails keeps its old name; the line shows the one asked for.
    const QString asked = letterCase == LetterCase::Lower ? runtime::toLowerCase(row.oldName)
                                                          : runtime::toUpperCase(row.oldName);
    // A clash names the other item when the plan knows it; without a clashing name, even a taken
    // name falls back on the row's own reason.
    const QString reason =
        row.error == runtime::errors::FileAlreadyExists && !row.clashingName.isEmpty()
            ? QStringLiteral("another item bears that name: %1")
                  .arg(shownPath(shownFolder, row.clashingName))
            : oneLine(row.reason);
    // With Lower asked for, a failing "A.TXT" is shown as going to "a.txt", worked out from the
    // old name and not taken from row.newName.
    return QStringLiteral("fails %1 -> %2: %3 (error %4)\n")
        .arg(oldName, shownPath(shownFolder, asked), reason)
        .arg(row.error);
}

void count(const convert::PlanRow &row, RunCounts &counts)
{
    // Only the outcome decides here, so a step row is tallied by its outcome like an item's row.
    switch (row.outcome) {
    case Outcome::Rename:
        ++counts.renamed;
        break;
    case Outcome::Unchanged:
        ++counts.unchanged;
        break;
    case Outcome::Kept:
        ++counts.kept;
        break;
    case Outcome::Fails:
        ++counts.failed;
        break;
    }
}

} // namespace

QString planLines(const convert::SetCasePlan &plan, const QString &shownFolder,
                  LetterCase letterCase, RunCounts &counts)
{
    QString lines;
    for (const convert::PlanRow &row : plan.rows) {
        lines += lineOf(row, shownFolder, letterCase);
        count(row, counts);
    }
    return lines;
}

} // namespace terminal
