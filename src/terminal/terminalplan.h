// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "convert/setcaseplan.h"
#include "terminal/terminalrequest.h"

#include <QString>

namespace terminal {

struct RunCounts;

// The plan of one folder's run, one line per item on the output: what would become of it
// ("rename", "unchanged", "kept" or "fails"), the name, and where it changes the new name and
// the reason, as the window's preview shows them. shownFolder is how the lines name the
// folder; a failing rename is shown with the name it asks for, in letterCase. Adds each row's
// outcome to counts.
QString planLines(const convert::SetCasePlan &plan, const QString &shownFolder,
                  LetterCase letterCase, RunCounts &counts);

} // namespace terminal
