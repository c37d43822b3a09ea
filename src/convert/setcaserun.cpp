// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/setcaserun.h"

#include "convert/errorreport.h"
#include "convert/setcasecontrols.h"
#include "convert/setcasesteps.h"
#include "runtime/filesystem.h"
#include "runtime/runtimeerror.h"

#include <QScopeGuard>

namespace convert {

void runSetCase(runtime::FileSystem &files, SetCaseControls &controls, StepObserver *observer)
{
    // The folder is opened before the first step, so that every step acts on the one the list
    // showed; what went wrong in opening it is the failure of each step that needs it.
    files.beginRun(controls.listedFolder());
    // Let go however the run leaves, an error while reporting one included.
    const auto endRun = qScopeGuard([&files] { files.endRun(); });
    SetCaseRunState run{files, controls, QString(), 0, 0, 0};
    Step current = Step::FilesTest;
    while (current != Step::End) {
        try {
            const Step next = executeStep(run, current);
            if (observer != nullptr)
                observer->stepMade(run, current, next, nullptr);
            current = next;
        } catch (const runtime::RuntimeError &error) {
            // Reporting runs outside the try: an error raised while the trap is handling one
            // is not the trap's, and leaves the run.
            reportStepError(controls, error);
            const Step next = continueAfterFailure(run, current);
            if (observer != nullptr)
                observer->stepMade(run, current, next, &error);
            current = next;
        }
    }
}

} // namespace convert
