// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/statefolder.h"

#include <QDir>

namespace runtime {

QString stateFolder()
{
    // The XDG base directory rules: a relative or empty $XDG_STATE_HOME is to be ignored.
    const QString xdgStateHome = qEnvironmentVariable("XDG_STATE_HOME");
    const QString base = QDir::isAbsolutePath(xdgStateHome)
                             ? xdgStateHome
                             : QDir::home().filePath(QStringLiteral(".local/state"));
    return QDir(base).filePath(QStringLiteral("Namesmith"));
}

} // namespace runtime
