// SPDX-FileCopyrightText: The Namesmith developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// A file's whole contents by its path, for the suites that make or check single files outside
// a TempFolder's notation.
bool writeFile(const QString &path, const QByteArray &contents); // creates or replaces
QByteArray readFile(const QString &path);                        // "<unreadable>" when it fails
