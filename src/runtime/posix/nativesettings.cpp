// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/nativesettings.h"

#include <QSettings>

namespace runtime::nativesettings {

std::optional<QString> iniFile(const QString &organisation, const QString &application)
{
#ifdef __APPLE__
    // The preferences system keeps its own files.
    Q_UNUSED(organisation);
    Q_UNUSED(application);
    return std::nullopt;
#else
    // QSettings' own rule for the path ($XDG_CONFIG_HOME, else ~/.config), so that the file read
    // and the file written are one.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, organisation, application)
        .fileName();
#endif
}

std::optional<QString> storeWriteFailure()
{
    return std::nullopt;
}

QByteArray iniLineEnd()
{
    return QByteArrayLiteral("\n");
}

bool keysIgnoreCase()
{
    return false;
}

} // namespace runtime::nativesettings
