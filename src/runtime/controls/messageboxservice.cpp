/*
 * Shows an application-modal message with a single OK button and returns once it is closed; a
 * request for other buttons throws before any box is made.
 */
#include "messageboxservice.h"

#include "runtimeerror.h"

#include <QMessageBox>

namespace runtime::controls {

void MessageBoxService::showMessage(const QString &prompt, int buttons, const QString &title)
{
    if (buttons != 0) {
        throw RuntimeError(errors::InvalidProcedureCall,
                           QStringLiteral("Invalid procedure call: message box buttons value %1 "
                                          "is not supported.")
                               .arg(buttons));
    }
    QMessageBox box(QMessageBox::NoIcon, title, prompt, QMessageBox::Ok);
    // Otherwise Qt guesses the format, and a prompt that looks like HTML would be rendered as
    // markup.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

} // namespace runtime::controls
