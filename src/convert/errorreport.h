// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace runtime {
class RuntimeError;
}

namespace convert {

class SetCaseControls;

// The prompt for error 58, another item already bearing the new name.
QString ignoredErrorPrompt();
// The prompt for every other error.
QString unresolvedErrorPrompt();

// The error trap's message for one failed step: a box with one OK button, titled with the
// error number, that the run waits on. Whatever this throws is not the trap's to catch.
void reportStepError(SetCaseControls &controls, const runtime::RuntimeError &error);

} // namespace convert
