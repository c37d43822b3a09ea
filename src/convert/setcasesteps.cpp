// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/setcasesteps.h"

#include "convert/checkedint16.h"
#include "convert/setcasecontrols.h"
#include "runtime/casemap.h"
#include "runtime/filesystem.h"

#include <iterator>
#include <optional>

namespace convert {

namespace {

// What a step gives: the step that comes next, or FallThrough for the next one in order.
using NextStep = std::optional<Step>;
constexpr NextStep FallThrough{};

// "*.*" with attributes 0: every plain file, whether or not its name has a dot.
constexpr QLatin1String EnumerationPattern("*.*");
constexpr int PlainFiles = 0;
constexpr QLatin1String OwnExecutableName("renfold.exe");

using InPlaceCaseMap = void (*)(QString &, qsizetype);

// Only the subfolder's own name takes the new case; the parent part stays exactly as the list
// holds it. A file system that does not ignore case would take a converted parent part for
// another folder, or for none.
QString withNameInCase(const QString &path, InPlaceCaseMap caseMap)
{
    QString converted = path;
    caseMap(converted, path.lastIndexOf(u'/') + 1);
    return converted;
}

NextStep filesTest(SetCaseRunState &run)
{
    return run.controls.filesCheckState() == 1 ? FallThrough : Step::FoldersTest;
}

NextStep setFolder(SetCaseRunState &run)
{
    run.files.setWorkingDirectory(run.controls.folderListPath());
    return FallThrough;
}

NextStep firstName(SetCaseRunState &run)
{
    run.currentName = run.files.findFirstEntry(QString(EnumerationPattern), PlainFiles);
    return FallThrough;
}

NextStep nameLoopTest(SetCaseRunState &run)
{
    return run.currentName.isEmpty() ? Step::FoldersTest : FallThrough;
}

NextStep ownExecutableTest(SetCaseRunState &run)
{
    // A file named renfold.exe is left as it is, as the run always has; the running executable
    // (namesmith, or namesmith.exe on Windows) deserves the same protection.
    // The case forms keep the length, so only a name of the literal's length is converted.
    const bool own = (run.currentName.size() == OwnExecutableName.size() &&
                      runtime::toLowerCase(run.currentName) == OwnExecutableName) ||
                     run.files.isOwnExecutable(run.currentName);
    return own ? Step::NextName : FallThrough;
}

NextStep fileLowerTest(SetCaseRunState &run)
{
    return run.controls.lowerCaseSelected() ? FallThrough : Step::FileUpperTest;
}

NextStep fileLowerRename(SetCaseRunState &run)
{
    run.files.renameItem(run.currentName, runtime::toLowerCase(run.currentName));
    return Step::NextName;
}

NextStep fileUpperTest(SetCaseRunState &run)
{
    return run.controls.upperCaseSelected() ? FallThrough : Step::NextName;
}

NextStep fileUpperRename(SetCaseRunState &run)
{
    run.files.renameItem(run.currentName, runtime::toUpperCase(run.currentName));
    return FallThrough;
}

NextStep nextName(SetCaseRunState &run)
{
    run.currentName = run.files.findNextEntry();
    run.nextNameFailures = 0;
    return Step::NameLoopTest;
}

NextStep foldersTest(SetCaseRunState &run)
{
    return run.controls.foldersCheckState() == 1 ? FallThrough : Step::RefreshFolderList;
}

NextStep folderLoopStart(SetCaseRunState &run)
{
    const qint16 lastIndex = subtractChecked(run.controls.folderListCount(), 1);
    run.lastIndex = lastIndex;
    run.folderIndex = 0;
    return run.folderIndex > run.lastIndex ? Step::RefreshFolderList : FallThrough;
}

NextStep workingFolderTest(SetCaseRunState &run)
{
    // Asked for every entry, as the file system tells it within a run: without a file pass in
    // this run it is whatever an earlier run or the program's start left.
    const QString workingFolder = run.files.workingDirectory();
    const QString entry = run.controls.folderListEntry(run.folderIndex);
    // The case forms keep the length, so texts of different lengths never match: most entries
    // are told apart without converting either side.
    const bool sameText = workingFolder.size() == entry.size() &&
                          runtime::toLowerCase(workingFolder) == runtime::toLowerCase(entry);
    // The texts differ where the list was opened through a link, yet the entry can be the very
    // folder the process works in; it keeps its name however the path to it is spelled.
    const bool same = sameText || run.files.isWorkingDirectory(entry, workingFolder);
    return same ? Step::FolderLoopStep : FallThrough;
}

NextStep folderLowerTest(SetCaseRunState &run)
{
    return run.controls.lowerCaseSelected() ? FallThrough : Step::FolderUpperTest;
}

NextStep folderLowerRename(SetCaseRunState &run)
{
    const QString path = run.controls.folderListEntry(run.folderIndex);
    run.files.renameItem(path, withNameInCase(path, runtime::toLowerCaseFrom));
    return Step::FolderLoopStep;
}

NextStep folderUpperTest(SetCaseRunState &run)
{
    return run.controls.upperCaseSelected() ? FallThrough : Step::FolderLoopStep;
}

NextStep folderUpperRename(SetCaseRunState &run)
{
    const QString path = run.controls.folderListEntry(run.folderIndex);
    run.files.renameItem(path, withNameInCase(path, runtime::toUpperCaseFrom));
    return FallThrough;
}

NextStep folderLoopStep(SetCaseRunState &run)
{
    run.folderIndex = addChecked(run.folderIndex, 1);
    return run.folderIndex <= run.lastIndex ? Step::WorkingFolderTest : FallThrough;
}

NextStep refreshFolderList(SetCaseRunState &run)
{
    run.controls.refreshFolderList();
    return FallThrough;
}

NextStep refreshFileList(SetCaseRunState &run)
{
    run.controls.refreshFileList();
    return FallThrough;
}

NextStep autoCloseTest(SetCaseRunState &run)
{
    return run.controls.autoCloseCheckState() == 1 ? FallThrough : Step::End;
}

NextStep closeMainWindow(SetCaseRunState &run)
{
    run.controls.closeMainWindow();
    return FallThrough;
}

// One row per step, in the order of Step: what the step does, and where the run goes on after
// it has failed. The rule for the latter is "where control would have gone had the step
// finished without branching", so a failed test leads into the branch it guards and a failed
// rename goes on with the next item. Two rows leave that rule, because following it would do
// harm:
//  - SetFolder: the working directory is not the open folder, and the rule would enumerate and
//    rename the files of whatever folder is current instead. The file pass is skipped.
//  - FolderLoopStart: the subfolder count is unknown, so no entry is known to exist. The
//    folder pass ends; continueAfterFailure gives the indexes the values of an empty list.
// NextName keeps the rule but not for ever: see continueAfterFailure.
struct StepRow
{
    Step step;
    NextStep (*run)(SetCaseRunState &);
    Step afterFailure;
};

constexpr StepRow Steps[] = {
    // the file pass runs as though "Files" were checked
    {Step::FilesTest, filesTest, Step::SetFolder},
    // the file pass is skipped
    {Step::SetFolder, setFolder, Step::FoldersTest},
    // the current name is still empty, the file pass ends
    {Step::FirstName, firstName, Step::NameLoopTest},
    {Step::NameLoopTest, nameLoopTest, Step::OwnExecutableTest},
    // the name is handled like any other file
    {Step::OwnExecutableTest, ownExecutableTest, Step::FileLowerTest},
    // the lower-case rename is attempted
    {Step::FileLowerTest, fileLowerTest, Step::FileLowerRename},
    {Step::FileLowerRename, fileLowerRename, Step::NextName},
    // the upper-case rename is attempted
    {Step::FileUpperTest, fileUpperTest, Step::FileUpperRename},
    {Step::FileUpperRename, fileUpperRename, Step::NextName},
    // the unchanged current name is handled again
    {Step::NextName, nextName, Step::NameLoopTest},
    // the folder pass runs as though "Folders" were checked
    {Step::FoldersTest, foldersTest, Step::FolderLoopStart},
    // the folder pass ends
    {Step::FolderLoopStart, folderLoopStart, Step::RefreshFolderList},
    // the entry is handled like any other subfolder
    {Step::WorkingFolderTest, workingFolderTest, Step::FolderLowerTest},
    // the lower-case rename is attempted
    {Step::FolderLowerTest, folderLowerTest, Step::FolderLowerRename},
    {Step::FolderLowerRename, folderLowerRename, Step::FolderLoopStep},
    // the upper-case rename is attempted
    {Step::FolderUpperTest, folderUpperTest, Step::FolderUpperRename},
    {Step::FolderUpperRename, folderUpperRename, Step::FolderLoopStep},
    // the folder pass ends
    {Step::FolderLoopStep, folderLoopStep, Step::RefreshFolderList},
    {Step::RefreshFolderList, refreshFolderList, Step::RefreshFileList},
    {Step::RefreshFileList, refreshFileList, Step::AutoCloseTest},
    // the window closes as though "Auto Close" were checked
    {Step::AutoCloseTest, autoCloseTest, Step::CloseMainWindow},
    {Step::CloseMainWindow, closeMainWindow, Step::End},
};

static_assert(std::size(Steps) == std::size_t(Step::End), "one row for every step");

constexpr bool rowsInStepOrder()
{
    for (std::size_t i = 0; i < std::size(Steps); ++i) {
        if (Steps[i].step != Step(i) || Steps[i].run == nullptr)
            return false;
    }
    return true;
}
static_assert(rowsInStepOrder(), "the rows are indexed by Step");

const StepRow &rowOf(Step step)
{
    Q_ASSERT(step >= Step::FilesTest && step < Step::End);
    return Steps[std::size_t(step)];
}

} // namespace

Step executeStep(SetCaseRunState &run, Step step)
{
    const NextStep next = rowOf(step).run(run);
    return next ? *next : Step(int(step) + 1);
}

Step continueAfterFailure(SetCaseRunState &run, Step step)
{
    switch (step) {
    case Step::NextName:
        // The table hands the unchanged current name back to the loop, which gives a passing
        // fault of the enumeration a second chance. An enumeration that fails again before it
        // has given a name would fail for ever, handling the same name each time, so the
        // second failure in a row ends the file pass.
        if (++run.nextNameFailures >= 2)
            return Step::FoldersTest;
        break;
    case Step::FolderLoopStart:
        // The values of a folder without subfolders, so that no entry is ever read.
        run.folderIndex = 0;
        run.lastIndex = -1;
        break;
    default:
        break;
    }
    return rowOf(step).afterFailure;
}

} // namespace convert
