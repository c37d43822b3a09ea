// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/messageservice.h"
#include "support/recordedmessage.h"

#include <QString>

#include <functional>
#include <vector>

// Stands in for the message boxes: records each message and returns at once, as if the user
// had pressed OK. onMessage runs inside the call, while the caller waits on its "box".
class RecordingMessages : public runtime::MessageService
{
public:
    void showMessage(const QString &prompt, int buttons, const QString &title) override
    {
        messages.push_back({prompt, buttons, title});
        if (onMessage)
            onMessage();
    }

    std::vector<RecordedMessage> messages;
    std::function<void()> onMessage;
};
