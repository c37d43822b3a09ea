// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <vector>

namespace bench {

// Mixed-case names with extensions as people have them: mostly short, some hundreds of bytes
// long, some with letters beyond ASCII. Deterministic, and unique even when case is ignored,
// so that no run meets a clash it would have to report.
std::vector<QByteArray> mixedCaseNames(int count);

} // namespace bench
