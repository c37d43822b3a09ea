// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// A file's whole contents by its path, for the suites that make or check single files outside
// a TempFolder's notation.
bool writeFile(const QString &path, const QByteArray &contents); // creates or replaces
QByteArray readFile(const QString &path);                        // "<unreadable>" when it fails
// A new file; false where anything bears the name already.
bool createNewFile(const QString &path, const QByteArray &contents = "x");
// The names in the folder, hidden ones included, sorted.
QStringList namesIn(const QString &folder);
