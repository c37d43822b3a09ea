// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/nativesettings.h"

namespace runtime::nativesettings {

std::optional<QString> iniFile(const QString &, const QString &)
{
    // The registry, under HKEY_CURRENT_USER\Software\<organisation>\<application>.
    return std::nullopt;
}

std::optional<QString> storeWriteFailure()
{
    return QStringLiteral("the registry key cannot be written");
}

QByteArray iniLineEnd()
{
    return QByteArrayLiteral("\r\n");
}

bool keysIgnoreCase()
{
    return true;
}

} // namespace runtime::nativesettings
