#pragma once

#include <QString>
#include <QtGlobal>

namespace runtime {
class FileSystem;
}

namespace convert {

class SetCaseControls;

// The numbers of a run's steps. The error trap's continuation table is keyed by them, so they
// are fixed; End is where control goes after the last step.
namespace step {
inline constexpr int FilesTest = 1;
inline constexpr int SetFolder = 2;
inline constexpr int FirstName = 3;
inline constexpr int NameLoopTest = 4;
inline constexpr int OwnExecutableTest = 5;
inline constexpr int FileLowerTest = 6;
inline constexpr int FileLowerRename = 7;
inline constexpr int FileUpperTest = 8;
inline constexpr int FileUpperRename = 9;
inline constexpr int NextName = 10;
inline constexpr int FoldersTest = 11;
inline constexpr int FolderLoopStart = 12;
inline constexpr int WorkingFolderTest = 13;
inline constexpr int FolderLowerTest = 14;
inline constexpr int FolderLowerRename = 15;
inline constexpr int FolderUpperTest = 16;
inline constexpr int FolderUpperRename = 17;
inline constexpr int FolderLoopStep = 18;
inline constexpr int RefreshFolderList = 19;
inline constexpr int RefreshFileList = 20;
inline constexpr int AutoCloseTest = 21;
inline constexpr int CloseMainWindow = 22;
inline constexpr int End = 23;
} // namespace step

// The state of one Set Case run: made afresh for every press of "Set Case", dropped at the
// end of the run.
struct SetCaseRunState
{
    runtime::FileSystem &files;
    SetCaseControls &controls;
    QString currentName;
    qint16 folderIndex = 0;
    qint16 lastIndex = 0;
    // Failures of step::NextName since it last succeeded; see continueAfterFailure.
    int nextNameFailures = 0;
};

// Runs one step (FilesTest .. CloseMainWindow) and gives the step that comes next. A step either
// finishes or throws runtime::RuntimeError having changed no run-local state.
int executeStep(SetCaseRunState &run, int stepNumber);

// The step with which the run goes on after stepNumber threw; settles the run-local state
// where the failure left it without a usable value.
int continueAfterFailure(SetCaseRunState &run, int stepNumber);

} // namespace convert
