#pragma once

#include <QString>

namespace runtime {

// ShowMessage as the handlers use it. Buttons value 0 is one OK button and no icon; the call
// returns when the user has dismissed the box, which is modal for the whole program.
class MessageService
{
public:
    virtual ~MessageService() = default;
    virtual void ShowMessage(const QString &prompt, int buttons, const QString &title) = 0;
};

} // namespace runtime
