// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

namespace runtime {

// Whether the process with this id may be another running copy of this program, whose
// temporary names are its own business: false for this very process and where the id is
// known to name no process, one that has ended, or one that runs another program; true where
// that cannot be told. Each platform's folder defines it.
bool mayBeAnotherInstance(qint64 processId);

} // namespace runtime
