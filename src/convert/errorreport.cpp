// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/errorreport.h"

#include "convert/setcasecontrols.h"
#include "runtime/runtimeerror.h"

namespace convert {

namespace {

constexpr int OkOnly = 0;

} // namespace

QString ignoredErrorPrompt()
{
    return QStringLiteral("Namesmith will ignore the error.");
}

// "An case" as the program has always said it; users and their scripts know the text.
QString unresolvedErrorPrompt()
{
    return QStringLiteral("An case conversion error occurred which Namesmith cannot resolve.");
}

void reportStepError(SetCaseControls &controls, const runtime::RuntimeError &error)
{
    const qint32 number = error.number();
    const QString prompt = number == runtime::errors::FileAlreadyExists ? ignoredErrorPrompt()
                                                                        : unresolvedErrorPrompt();
    controls.showMessage(prompt, OkOnly, QStringLiteral("Error ") + QString::number(number));
}

} // namespace convert
