// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

namespace runtime {
class FileSystem;
}

namespace convert {

class SetCaseControls;

// What a press of "Set Case" would do to one item, or of one failed step that concerns no item.
struct PlanRow
{
    enum class Kind
    {
        File,
        Folder,
        Step, // a failed step before any item: the folder cannot be entered or read
    };
    enum class Outcome
    {
        Rename,
        Unchanged, // already in that case, or no case chosen
        Kept,      // the program's own file, the working folder
        Fails,
    };

    Kind kind = Kind::File;
    Outcome outcome = Outcome::Unchanged;
    QString oldName; // the item's own name, or for a step the folder it concerns
    QString newName; // the name it would have after the run, whatever comes of it
    QString path;    // the item as the run names it: a bare name or a full path
    QString reason;  // why it is kept or unchanged, or the error's description
    // The message box the run would show for it, and the item whose name is taken (error 58).
    qint32 error = 0;
    QString messageTitle;
    QString messagePrompt;
    QString clashingName;
};

struct SetCasePlan
{
    // In the order the run would meet them.
    std::vector<PlanRow> rows;
    // "Auto Close": the run would close the main window at its end.
    bool closesMainWindow = false;
};

// The run that a press of "Set Case" would make now, over files, planned instead of made: the
// run's own steps, with files seen through a runtime::PlanningFileSystem and controls through
// an adapter that shows no message box, refreshes no list and closes no window, each box
// becoming the outcome of the row it is about. controls is read as the run reads it. Nothing
// is renamed and the process's working directory stays as it is.
SetCasePlan planSetCase(runtime::FileSystem &files, SetCaseControls &controls);

} // namespace convert
