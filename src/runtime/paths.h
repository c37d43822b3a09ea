// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace runtime {

// folder joined with a bare name, with exactly one separator between them.
QString joinPath(const QString &folder, const QString &name);

// The name or path in double quotes with native separators, as descriptions show it.
QString quotedName(const QString &name);

} // namespace runtime
