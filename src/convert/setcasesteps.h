// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

namespace runtime {
class FileSystem;
}

namespace convert {

class SetCaseControls;

// The steps of a run, in the order in which a run that never branches meets them. End is
// where control goes after the last step.
enum class Step
{
    FilesTest,
    SetFolder,
    FirstName,
    NameLoopTest,
    OwnExecutableTest,
    FileLowerTest,
    FileLowerRename,
    FileUpperTest,
    FileUpperRename,
    NextName,
    FoldersTest,
    FolderLoopStart,
    WorkingFolderTest,
    FolderLowerTest,
    FolderLowerRename,
    FolderUpperTest,
    FolderUpperRename,
    FolderLoopStep,
    RefreshFolderList,
    RefreshFileList,
    AutoCloseTest,
    CloseMainWindow,
    End,
};

// The state of one Set Case run: made afresh for every press of "Set Case", dropped at the
// end of the run.
struct SetCaseRunState
{
    runtime::FileSystem &files;
    SetCaseControls &controls;
    QString currentName;
    qint16 folderIndex = 0;
    qint16 lastIndex = 0;
    // Failures of Step::NextName since it last succeeded; see continueAfterFailure.
    int nextNameFailures = 0;
};

// Runs one step (FilesTest .. CloseMainWindow) and gives the step that comes next. A step either
// finishes or throws runtime::RuntimeError having changed no run-local state.
Step executeStep(SetCaseRunState &run, Step step);

// The step with which the run goes on after step threw; settles the run-local state where the
// failure left it without a usable value.
Step continueAfterFailure(SetCaseRunState &run, Step step);

} // namespace convert
