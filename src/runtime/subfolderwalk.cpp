// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/subfolderwalk.h"

#include "runtime/paths.h"

namespace runtime {

// Returns error 76 for the caller to throw, with the folder's path quoted in the text so the
// report names it.
RuntimeError replacedFolderError(const QString &folder)
{
    return RuntimeError(errors::PathNotFound,
                        QStringLiteral("Cannot open folder %1: another item stands where it was")
                            .arg(quotedName(folder)));
}

} // namespace runtime
