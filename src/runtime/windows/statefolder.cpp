// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/statefolder.h"

#include <QDir>
#include <QStandardPaths>

namespace runtime {

QString stateFolder()
{
    // %LOCALAPPDATA% stays on this machine, unlike the roaming profile, as a journal of renames
    // on this machine's folders should.
    QString base = qEnvironmentVariable("LOCALAPPDATA");
    if (!QDir::isAbsolutePath(base))
        base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(base).filePath(QStringLiteral("Namesmith"));
}

} // namespace runtime
