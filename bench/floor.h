// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <vector>

namespace bench {

// The system-call floor of a run: one no-replace rename per item with a precomputed new name
// and nothing else. Names resolve against the working directory unless they are full paths.
// A failed rename ends the benchmark, since it would make the figure meaningless.
void renameFloor(const std::vector<QByteArray> &oldNames, const std::vector<QByteArray> &newNames);

} // namespace bench
