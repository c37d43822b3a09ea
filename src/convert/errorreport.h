#pragma once

namespace runtime {
class RuntimeError;
}

namespace convert {

class SetCaseControls;

// The error trap's message for one failed step: a box with one OK button, titled with the
// error number, that the run waits on. Whatever this throws is not the trap's to catch.
void reportStepError(SetCaseControls &controls, const runtime::RuntimeError &error);

} // namespace convert
