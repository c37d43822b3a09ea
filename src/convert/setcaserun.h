// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace runtime {
class FileSystem;
}

namespace convert {

class SetCaseControls;

// One press of "Set Case": the file pass, the folder pass, the refreshes and Auto Close, each
// step guarded by the error trap that reports a failure and resumes with the step's
// continuation. An error raised while the trap is reporting leaves the run as an exception.
void runSetCase(runtime::FileSystem &files, SetCaseControls &controls);

} // namespace convert
