// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/paths.h"

#include <QDir>

namespace runtime {

QString joinPath(const QString &folder, const QString &name)
{
    // One allocation: a refresh joins every subfolder's name to its folder.
    const bool separated = folder.isEmpty() || folder.endsWith(QLatin1Char('/'));
    QString path;
    path.reserve(folder.size() + 1 + name.size());
    path.append(folder);
    if (!separated)
        path.append(QLatin1Char('/'));
    path.append(name);
    return path;
}

QString quotedName(const QString &name)
{
    return QLatin1Char('"') + QDir::toNativeSeparators(name) + QLatin1Char('"');
}

} // namespace runtime
