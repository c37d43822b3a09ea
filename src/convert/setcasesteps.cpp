#include "setcasesteps.h"

#include "casemap.h"
#include "checkedint16.h"
#include "continuationtable.h"
#include "filesystem.h"
#include "setcasecontrols.h"

namespace convert {

namespace {

// A step's result that means "go on with the next step in number".
constexpr int FallThrough = 0;

// "*.*" with attributes 0: every plain file, whether or not its name has a dot.
constexpr QLatin1String EnumerationPattern("*.*");
constexpr int PlainFiles = 0;
constexpr QLatin1String OwnExecutableName("renfold.exe");

using CaseMap = QString (*)(const QString &);

// Only the subfolder's own name takes the new case; the parent part stays exactly as the list
// holds it. A file system that does not ignore case would take a converted parent part for
// another folder, or for none.
QString withNameInCase(const QString &path, CaseMap caseMap)
{
    const qsizetype nameStart = path.lastIndexOf(u'/') + 1;
    return path.left(nameStart) + caseMap(path.mid(nameStart));
}

} // namespace

// Indexed by step number - 1.
const SetCaseSteps::Step SetCaseSteps::s_steps[step::End - 1] = {
    &SetCaseSteps::filesTest,         &SetCaseSteps::setFolder,
    &SetCaseSteps::firstName,         &SetCaseSteps::nameLoopTest,
    &SetCaseSteps::ownExecutableTest, &SetCaseSteps::fileLowerTest,
    &SetCaseSteps::fileLowerRename,   &SetCaseSteps::fileUpperTest,
    &SetCaseSteps::fileUpperRename,   &SetCaseSteps::nextName,
    &SetCaseSteps::foldersTest,       &SetCaseSteps::folderLoopStart,
    &SetCaseSteps::workingFolderTest, &SetCaseSteps::folderLowerTest,
    &SetCaseSteps::folderLowerRename, &SetCaseSteps::folderUpperTest,
    &SetCaseSteps::folderUpperRename, &SetCaseSteps::folderLoopStep,
    &SetCaseSteps::refreshDir1,       &SetCaseSteps::refreshFile1,
    &SetCaseSteps::autoCloseTest,     &SetCaseSteps::unloadMain,
};

SetCaseSteps::SetCaseSteps(runtime::FileSystem &files, SetCaseControls &controls)
    : m_files(files), m_controls(controls)
{
}

int SetCaseSteps::execute(int stepNumber)
{
    Q_ASSERT(stepNumber >= step::FilesTest && stepNumber < step::End);
    const int next = (this->*s_steps[stepNumber - 1])();
    return next == FallThrough ? stepNumber + 1 : next;
}

int SetCaseSteps::continueAfterFailure(int stepNumber)
{
    Q_ASSERT(stepNumber >= step::FilesTest && stepNumber < step::End);
    switch (stepNumber) {
    case step::NextName:
        // The table hands the unchanged current name back to the loop, which gives a passing
        // fault of the enumeration a second chance. An enumeration that fails again before it
        // has given a name would fail for ever, handling the same name each time, so the
        // second failure in a row ends the file pass.
        if (++m_nextNameFailures >= 2)
            return step::FoldersTest;
        break;
    case step::FolderLoopStart:
        // The values of a folder without subfolders, so that no entry is ever read.
        m_folderIndex = 0;
        m_lastIndex = -1;
        break;
    default:
        break;
    }
    return continuationTable[stepNumber];
}

int SetCaseSteps::filesTest()
{
    return m_controls.chkFilesValue() == 1 ? FallThrough : step::FoldersTest;
}

int SetCaseSteps::setFolder()
{
    m_files.SetWorkingDirectory(m_controls.dir1Path());
    return FallThrough;
}

int SetCaseSteps::firstName()
{
    m_currentName = m_files.FindFirstEntry(QString(EnumerationPattern), PlainFiles);
    return FallThrough;
}

int SetCaseSteps::nameLoopTest()
{
    return m_currentName.isEmpty() ? step::FoldersTest : FallThrough;
}

int SetCaseSteps::ownExecutableTest()
{
    // The literal name is the program's name on Windows; off Windows the running executable
    // has another name, and it deserves the same protection.
    const bool own = runtime::ToLowerCase(m_currentName) == OwnExecutableName ||
                     m_files.IsOwnExecutable(m_currentName);
    return own ? step::NextName : FallThrough;
}

int SetCaseSteps::fileLowerTest()
{
    return m_controls.optLowerValue() ? FallThrough : step::FileUpperTest;
}

int SetCaseSteps::fileLowerRename()
{
    m_files.RenameItem(m_currentName, runtime::ToLowerCase(m_currentName));
    return step::NextName;
}

int SetCaseSteps::fileUpperTest()
{
    return m_controls.optUpperValue() ? FallThrough : step::NextName;
}

int SetCaseSteps::fileUpperRename()
{
    m_files.RenameItem(m_currentName, runtime::ToUpperCase(m_currentName));
    return FallThrough;
}

int SetCaseSteps::nextName()
{
    m_currentName = m_files.FindNextEntry();
    m_nextNameFailures = 0;
    return step::NameLoopTest;
}

int SetCaseSteps::foldersTest()
{
    return m_controls.chkFoldersValue() == 1 ? FallThrough : step::RefreshDir1;
}

int SetCaseSteps::folderLoopStart()
{
    const qint16 lastIndex = subtractChecked(m_controls.dir1ListCount(), 1);
    m_lastIndex = lastIndex;
    m_folderIndex = 0;
    return m_folderIndex > m_lastIndex ? step::RefreshDir1 : FallThrough;
}

int SetCaseSteps::workingFolderTest()
{
    // Read anew for every entry: without a file pass in this run it is whatever an earlier run
    // or the program's start left.
    const QString workingFolder = runtime::ToLowerCase(m_files.GetWorkingDirectory());
    const QString entry = runtime::ToLowerCase(m_controls.dir1List(m_folderIndex));
    return workingFolder == entry ? step::FolderLoopStep : FallThrough;
}

int SetCaseSteps::folderLowerTest()
{
    return m_controls.optLowerValue() ? FallThrough : step::FolderUpperTest;
}

int SetCaseSteps::folderLowerRename()
{
    const QString path = m_controls.dir1List(m_folderIndex);
    m_files.RenameItem(path, withNameInCase(path, runtime::ToLowerCase));
    return step::FolderLoopStep;
}

int SetCaseSteps::folderUpperTest()
{
    return m_controls.optUpperValue() ? FallThrough : step::FolderLoopStep;
}

int SetCaseSteps::folderUpperRename()
{
    const QString path = m_controls.dir1List(m_folderIndex);
    m_files.RenameItem(path, withNameInCase(path, runtime::ToUpperCase));
    return FallThrough;
}

int SetCaseSteps::folderLoopStep()
{
    m_folderIndex = addChecked(m_folderIndex, 1);
    return m_folderIndex <= m_lastIndex ? step::WorkingFolderTest : FallThrough;
}

int SetCaseSteps::refreshDir1()
{
    m_controls.refreshDir1();
    return FallThrough;
}

int SetCaseSteps::refreshFile1()
{
    m_controls.refreshFile1();
    return FallThrough;
}

int SetCaseSteps::autoCloseTest()
{
    return m_controls.chkResultsValue() == 1 ? FallThrough : step::End;
}

int SetCaseSteps::unloadMain()
{
    m_controls.unloadMain();
    return FallThrough;
}

} // namespace convert
