// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/messageboxservice.h"

#include "runtime/runtimeerror.h"

#include <QMessageBox>

namespace controls {

// Refuses an unsupported buttons value before any box exists, then shows the message and returns
// once the user has closed it.
void MessageBoxService::showMessage(const QString &prompt, int buttons, const QString &title)
{
    if (buttons != 0) {
        throw runtime::RuntimeError(
            runtime::errors::InvalidProcedureCall,
            QStringLiteral("Invalid procedure call: message box buttons value %1 "
                           "is not supported.")
                .arg(buttons));
    }
    QMessageBox box(QMessageBox::NoIcon, title, prompt, QMessageBox::Ok);
    // Under Qt's default, AutoText, a prompt that looks like rich text would be rendered as
    // markup.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

} // namespace controls
