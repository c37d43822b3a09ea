// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/paths.h"
#include "runtime/runtimeerror.h"
#include "runtime/systemerror.h"

#include <QString>

namespace runtime::posix {

// For text that isRepresentableName refuses (error 52, bad file name).
RuntimeError unrepresentableNameError(const QString &action);

} // namespace runtime::posix
