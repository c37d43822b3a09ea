// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/defaulterrorreport.h"

#include "runtime/conversions.h"
#include "runtime/messageservice.h"
#include "runtime/runtimeerror.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace ui {

namespace {

// The number under which a failure that is no runtime error is reported.
constexpr qint32 InternalError = 51;

[[noreturn]] void endProgram()
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(ErrorReportExitStatus);
}

} // namespace

void reportError(runtime::MessageService &messages, const runtime::RuntimeError &error)
{
    // One arg() call, so that a "%1" in the description stays as it is.
    const QString prompt = QStringLiteral("Run-time error '%1':\n\n%2")
                               .arg(runtime::integerToText(error.number()), error.description());
    std::fprintf(stderr, "Namesmith: %s\n", prompt.simplified().toLocal8Bit().constData());
    std::fflush(stderr);
    try {
        messages.showMessage(prompt, 0, QStringLiteral("Namesmith"));
    } catch (...) {
        // The message could not be shown; it is on the standard error stream, and the program
        // ends all the same.
    }
    endProgram();
}

void reportUnexpectedError(runtime::MessageService &messages, const std::exception *error)
{
    if (dynamic_cast<const std::bad_alloc *>(error)) {
        reportError(messages, runtime::RuntimeError(runtime::errors::OutOfMemory,
                                                    QStringLiteral("Out of memory")));
    }
    const QString reason = error ? QString::fromLocal8Bit(error->what()) : QString();
    reportError(messages, runtime::RuntimeError(
                              InternalError,
                              reason.isEmpty() ? QStringLiteral("Internal error")
                                               : QStringLiteral("Internal error: %1").arg(reason)));
}

} // namespace ui
