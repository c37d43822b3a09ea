// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

namespace convert {

// Counters and list indexes are 16-bit and checked, as the folder list counts them: a result
// outside -32768..32767 throws the overflow error (6) instead of wrapping round.
qint16 addChecked(qint16 a, qint16 b);
qint16 subtractChecked(qint16 a, qint16 b);

} // namespace convert
