#include "setcaserun.h"

#include "errorreport.h"
#include "runtimeerror.h"
#include "setcasesteps.h"

namespace convert {

void runSetCase(runtime::FileSystem &files, SetCaseControls &controls)
{
    SetCaseSteps steps(files, controls);
    int current = step::FilesTest;
    while (current != step::End) {
        try {
            current = steps.execute(current);
        } catch (const runtime::RuntimeError &error) {
            // Reporting runs outside the try: an error raised while the trap is handling one
            // is not the trap's, and leaves the run.
            reportStepError(controls, error);
            current = steps.continueAfterFailure(current);
        }
    }
}

} // namespace convert
