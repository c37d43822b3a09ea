// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/runtimeerror.h"

#include <exception>
#include <utility>

namespace runtime {
class MessageService;
}

namespace ui {

// The exit status of a program ended by the error report.
inline constexpr int ErrorReportExitStatus = 1;

// The default error report: a runtime error that no trap caught is shown in a message naming
// its number and its description, and written to the standard error stream as well; then the
// program ends at once with ErrorReportExitStatus. Nothing of the program runs after it, not
// even the closing sequence: a failed save that ended up here must not be retried.
[[noreturn]] void reportError(runtime::MessageService &messages,
                              const runtime::RuntimeError &error);
// The same for what is not a runtime error (out of memory, a fault of the program itself).
[[noreturn]] void reportUnexpectedError(runtime::MessageService &messages,
                                        const std::exception *error);

// Runs the body of a handler that Qt invoked. Whatever it throws goes to the error report, so
// no exception ever reaches Qt's event loop.
template <typename Body> void guarded(runtime::MessageService &messages, Body &&body) noexcept
{
    try {
        std::forward<Body>(body)();
    } catch (const runtime::RuntimeError &error) {
        reportError(messages, error);
    } catch (const std::exception &error) {
        reportUnexpectedError(messages, &error);
    } catch (...) {
        reportUnexpectedError(messages, nullptr);
    }
}

} // namespace ui
