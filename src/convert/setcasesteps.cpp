#include "convert/setcasesteps.h"

#include "convert/checkedint16.h"
#include "convert/continuationtable.h"
#include "convert/setcasecontrols.h"
#include "runtime/casemap.h"
#include "runtime/filesystem.h"

#include <array>

namespace convert {

namespace {

// A step's result that means "go on with the next step in number".
constexpr int FallThrough = 0;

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

int filesTest(SetCaseRunState &run)
{
    return run.controls.filesCheckState() == 1 ? FallThrough : step::FoldersTest;
}

int setFolder(SetCaseRunState &run)
{
    run.files.setWorkingDirectory(run.controls.folderListPath());
    return FallThrough;
}

int firstName(SetCaseRunState &run)
{
    run.currentName = run.files.findFirstEntry(QString(EnumerationPattern), PlainFiles);
    return FallThrough;
}

int nameLoopTest(SetCaseRunState &run)
{
    return run.currentName.isEmpty() ? step::FoldersTest : FallThrough;
}

int ownExecutableTest(SetCaseRunState &run)
{
    // The literal name is the program's name on Windows; off Windows the running executable
    // has another name, and it deserves the same protection.
    // The case forms keep the length, so only a name of the literal's length is converted.
    const bool own = (run.currentName.size() == OwnExecutableName.size() &&
                      runtime::toLowerCase(run.currentName) == OwnExecutableName) ||
                     run.files.isOwnExecutable(run.currentName);
    return own ? step::NextName : FallThrough;
}

int fileLowerTest(SetCaseRunState &run)
{
    return run.controls.lowerCaseSelected() ? FallThrough : step::FileUpperTest;
}

int fileLowerRename(SetCaseRunState &run)
{
    run.files.renameItem(run.currentName, runtime::toLowerCase(run.currentName));
    return step::NextName;
}

int fileUpperTest(SetCaseRunState &run)
{
    return run.controls.upperCaseSelected() ? FallThrough : step::NextName;
}

int fileUpperRename(SetCaseRunState &run)
{
    run.files.renameItem(run.currentName, runtime::toUpperCase(run.currentName));
    return FallThrough;
}

int nextName(SetCaseRunState &run)
{
    run.currentName = run.files.findNextEntry();
    run.nextNameFailures = 0;
    return step::NameLoopTest;
}

int foldersTest(SetCaseRunState &run)
{
    return run.controls.foldersCheckState() == 1 ? FallThrough : step::RefreshFolderList;
}

int folderLoopStart(SetCaseRunState &run)
{
    const qint16 lastIndex = subtractChecked(run.controls.folderListCount(), 1);
    run.lastIndex = lastIndex;
    run.folderIndex = 0;
    return run.folderIndex > run.lastIndex ? step::RefreshFolderList : FallThrough;
}

int workingFolderTest(SetCaseRunState &run)
{
    // Read anew for every entry: without a file pass in this run it is whatever an earlier run
    // or the program's start left.
    const QString workingFolder = run.files.workingDirectory();
    const QString entry = run.controls.folderListEntry(run.folderIndex);
    // The case forms keep the length, so texts of different lengths never match: most entries
    // are told apart without converting either side.
    const bool sameText = workingFolder.size() == entry.size() &&
                          runtime::toLowerCase(workingFolder) == runtime::toLowerCase(entry);
    // The texts differ where the list was opened through a link, yet the entry can be the very
    // folder the process works in; it keeps its name however the path to it is spelled.
    const bool same = sameText || run.files.isWorkingDirectory(entry, workingFolder);
    return same ? step::FolderLoopStep : FallThrough;
}

int folderLowerTest(SetCaseRunState &run)
{
    return run.controls.lowerCaseSelected() ? FallThrough : step::FolderUpperTest;
}

int folderLowerRename(SetCaseRunState &run)
{
    const QString path = run.controls.folderListEntry(run.folderIndex);
    run.files.renameItem(path, withNameInCase(path, runtime::toLowerCaseFrom));
    return step::FolderLoopStep;
}

int folderUpperTest(SetCaseRunState &run)
{
    return run.controls.upperCaseSelected() ? FallThrough : step::FolderLoopStep;
}

int folderUpperRename(SetCaseRunState &run)
{
    const QString path = run.controls.folderListEntry(run.folderIndex);
    run.files.renameItem(path, withNameInCase(path, runtime::toUpperCaseFrom));
    return FallThrough;
}

int folderLoopStep(SetCaseRunState &run)
{
    run.folderIndex = addChecked(run.folderIndex, 1);
    return run.folderIndex <= run.lastIndex ? step::WorkingFolderTest : FallThrough;
}

int refreshFolderList(SetCaseRunState &run)
{
    run.controls.refreshFolderList();
    return FallThrough;
}

int refreshFileList(SetCaseRunState &run)
{
    run.controls.refreshFileList();
    return FallThrough;
}

int autoCloseTest(SetCaseRunState &run)
{
    return run.controls.autoCloseCheckState() == 1 ? FallThrough : step::End;
}

int closeMainWindow(SetCaseRunState &run)
{
    run.controls.closeMainWindow();
    return FallThrough;
}

using Step = int (*)(SetCaseRunState &);

// Indexed by step number - 1.
constexpr std::array<Step, step::End - 1> Steps{
    filesTest,       setFolder,         firstName,         nameLoopTest,      ownExecutableTest,
    fileLowerTest,   fileLowerRename,   fileUpperTest,     fileUpperRename,   nextName,
    foldersTest,     folderLoopStart,   workingFolderTest, folderLowerTest,   folderLowerRename,
    folderUpperTest, folderUpperRename, folderLoopStep,    refreshFolderList, refreshFileList,
    autoCloseTest,   closeMainWindow,
};

} // namespace

int executeStep(SetCaseRunState &run, int stepNumber)
{
    Q_ASSERT(stepNumber >= step::FilesTest && stepNumber < step::End);
    const int next = Steps[stepNumber - 1](run);
    return next == FallThrough ? stepNumber + 1 : next;
}

int continueAfterFailure(SetCaseRunState &run, int stepNumber)
{
    Q_ASSERT(stepNumber >= step::FilesTest && stepNumber < step::End);
    switch (stepNumber) {
    case step::NextName:
        // The table hands the unchanged current name back to the loop, which gives a passing
        // fault of the enumeration a second chance. An enumeration that fails again before it
        // has given a name would fail for ever, handling the same name each time, so the
        // second failure in a row ends the file pass.
        if (++run.nextNameFailures >= 2)
            return step::FoldersTest;
        break;
    case step::FolderLoopStart:
        // The values of a folder without subfolders, so that no entry is ever read.
        run.folderIndex = 0;
        run.lastIndex = -1;
        break;
    default:
        break;
    }
    return continuationTable[stepNumber];
}

} // namespace convert
