// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Where and how the platform keeps a user's settings. Each platform's folder defines them.
namespace runtime::nativesettings {

// The user's own INI file for the application, the file QSettings' native format reads on this
// platform; nothing where that store is no file of that form (the Windows registry, macOS
// preferences), which QSettings then writes itself.
std::optional<QString> iniFile(const QString &organisation, const QString &application);

// Why the native store refused a write, where it is no file that can be looked at.
std::optional<QString> storeWriteFailure();

// The line end QSettings writes in INI files on this platform.
QByteArray iniLineEnd();

// Whether QSettings takes keys of different letter case for one key on this platform.
bool keysIgnoreCase();

} // namespace runtime::nativesettings
