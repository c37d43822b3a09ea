#pragma once

#include "convert/setcasesteps.h"

#include <array>

namespace convert {

// The step with which a run goes on after the step of that index has failed (index 0 is
// unused). The rule is "where control would have gone had the step finished without
// branching", so a failed test leads into the branch it guards and a failed rename goes on
// with the next item. Two entries leave that rule, because following it would do harm:
//  - SetFolder: the working directory is not the open folder, and the rule would enumerate and
//    rename the files of whatever folder is current instead. The file pass is skipped.
//  - FolderLoopStart: the subfolder count is unknown, so no entry is known to exist. The
//    folder pass ends; continueAfterFailure gives the indexes the values of an empty list.
// NextName keeps the rule but not for ever: see continueAfterFailure.
inline constexpr std::array<int, step::End> continuationTable{
    0,                       // unused
    step::SetFolder,         // FilesTest: the file pass runs as though "Files" were checked
    step::FoldersTest,       // SetFolder: the file pass is skipped
    step::NameLoopTest,      // FirstName: the current name is still empty, the file pass ends
    step::OwnExecutableTest, // NameLoopTest
    step::FileLowerTest,     // OwnExecutableTest: the name is handled like any other file
    step::FileLowerRename,   // FileLowerTest: the lower-case rename is attempted
    step::NextName,          // FileLowerRename
    step::FileUpperRename,   // FileUpperTest: the upper-case rename is attempted
    step::NextName,          // FileUpperRename
    step::NameLoopTest,      // NextName: the unchanged current name is handled again
    step::FolderLoopStart,   // FoldersTest: the folder pass runs as though "Folders" were checked
    step::RefreshFolderList, // FolderLoopStart: the folder pass ends
    step::FolderLowerTest,   // WorkingFolderTest: the entry is handled like any other subfolder
    step::FolderLowerRename, // FolderLowerTest: the lower-case rename is attempted
    step::FolderLoopStep,    // FolderLowerRename
    step::FolderUpperRename, // FolderUpperTest: the upper-case rename is attempted
    step::FolderLoopStep,    // FolderUpperRename
    step::RefreshFolderList, // FolderLoopStep: the folder pass ends
    step::RefreshFileList,   // RefreshFolderList
    step::AutoCloseTest,     // RefreshFileList
    step::CloseMainWindow,   // AutoCloseTest: the window closes as though "Auto Close" were checked
    step::End,               // CloseMainWindow
};

} // namespace convert
