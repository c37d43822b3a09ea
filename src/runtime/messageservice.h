// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace runtime {

// showMessage as the handlers use it. Buttons value 0 is one OK button and no icon; the call
// returns when the user has dismissed the box, which is modal for the whole program.
class MessageService
{
public:
    virtual ~MessageService() = default;
    virtual void showMessage(const QString &prompt, int buttons, const QString &title) = 0;
};

} // namespace runtime
