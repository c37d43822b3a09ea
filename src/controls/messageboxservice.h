// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/messageservice.h"

namespace controls {

// showMessage on QMessageBox: modal for the whole program, the prompt and the title shown
// exactly as given (plain text, never read as markup).
class MessageBoxService : public runtime::MessageService
{
public:
    // Buttons value 0 (one OK button, no icon) is the only one the program uses; any other
    // is refused with RuntimeError(InvalidProcedureCall) rather than shown in some other way.
    void showMessage(const QString &prompt, int buttons, const QString &title) override;
};

} // namespace controls
