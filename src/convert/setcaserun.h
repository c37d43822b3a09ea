// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace runtime {
class FileSystem;
class RuntimeError;
} // namespace runtime

namespace convert {

class SetCaseControls;
enum class Step;
struct SetCaseRunState;

// Told of each step the run has made, where it goes on, and the error it failed with if it did
// (after its message): how a plan of the run learns the run's decisions from the run itself.
// It is called inside the error trap, so it must not throw.
class StepObserver
{
public:
    virtual ~StepObserver() = default;
    virtual void stepMade(const SetCaseRunState &run, Step step, Step next,
                          const runtime::RuntimeError *failure) = 0;
};

// One press of "Set Case": the file pass, the folder pass, the refreshes and Auto Close, each
// step guarded by the error trap that reports a failure and resumes with the step's
// continuation. An error raised while the trap is reporting leaves the run as an exception.
void runSetCase(runtime::FileSystem &files, SetCaseControls &controls,
                StepObserver *observer = nullptr);

} // namespace convert
