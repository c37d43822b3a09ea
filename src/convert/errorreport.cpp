#include "convert/errorreport.h"

#include "convert/setcasecontrols.h"
#include "runtime/runtimeerror.h"

namespace convert {

namespace {

constexpr int OkOnly = 0;

} // namespace

void reportStepError(SetCaseControls &controls, const runtime::RuntimeError &error)
{
    const qint32 number = error.number();
    const QString prompt =
        number == runtime::errors::FileAlreadyExists
            ? QStringLiteral("Namesmith will ignore the error.")
            : QStringLiteral("An case conversion error occurred which Namesmith cannot resolve.");
    controls.showMessage(prompt, OkOnly, QStringLiteral("Error ") + QString::number(number));
}

} // namespace convert
