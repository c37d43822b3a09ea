// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/runtimeerror.h"

#include <functional>
#include <optional>

// Whatever RuntimeError the call throws, or nothing when it returns.
inline std::optional<runtime::RuntimeError> errorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const runtime::RuntimeError &error) {
        return error;
    }
    return std::nullopt;
}
